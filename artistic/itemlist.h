#pragma once
// A list of records handed around by pointer, with a flag whether the list
// owns them. The rulebook's queries fill one and make it owning; the scoring
// sheet keeps its jury sheets in one that may merely point at the caller's.
// An owning list deletes its records when they leave it and with itself.

#include <QList>
#include <memory>

template <typename T>
class ItemList
{
public:
    ItemList() = default;
    explicit ItemList(bool owning) : m_owning(owning) {}
    ~ItemList() { clear(); }
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    // Removes every record, deleting them when the list owns them; the
    // ownership flag stays as it is.
    void clear()
    {
        if (m_owning)
            qDeleteAll(m_items);
        m_items.clear();
    }
    // Empties the list and makes it own what it receives next.
    void resetOwning()
    {
        clear();
        m_owning = true;
    }
    bool isOwning() const { return m_owning; }
    // Gives up (or takes) ownership of the records held now; nothing is
    // deleted.
    void setOwning(bool owning) { m_owning = owning; }

    // Appends a record; an owning list takes it over.
    void append(std::unique_ptr<T> item) { m_items.append(item.release()); }
    void append(T* item) { m_items.append(item); }
    // Replaces the records by pointers to the given ones, not owned.
    void assignShallow(const QList<T*>& items)
    {
        clear();
        m_owning = false;
        m_items = items;
    }

    int size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    T* at(int i) const { return m_items.at(i); }
    T* first() const { return m_items.first(); }
    const QList<T*>& items() const { return m_items; }

    typename QList<T*>::const_iterator begin() const { return m_items.cbegin(); }
    typename QList<T*>::const_iterator end() const { return m_items.cend(); }

private:
    QList<T*> m_items;
    bool m_owning = false;
};
