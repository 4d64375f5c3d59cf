#pragma once
// A list of records of one kind. Besides the plain list it offers the
// duplicate checks that editors and importers run before storing a record:
// the same record, a very similar one the user confirms, and the id of such
// a match. What counts as the same or similar is the record type's business;
// each type that takes part supplies, next to its class,
//   const char* duplicateWord(const T&)   the untranslated kind ("Verein")
//   QString duplicateName(const T&)       the name shown to the user
// which the searches find by argument-dependent lookup.

#include <QList>
#include <QString>

class Athlete;
class Club;

namespace gemodblist {
// "<word> '<name>' existiert bereits!", translated: the refusal of a record
// under a stored one's name, alone or heading a merge question.
QString existsText(const char* word, const QString& name);
// Tells the user that a record exists already (answer not evaluated).
void warnExists(const char* word, const QString& name);
// Asks whether two similar records are the same; true on Yes.
bool confirmSimilar(const char* word, const QString& given, const QString& element);
} // namespace gemodblist

const char* duplicateWord(const Club& club);
QString duplicateName(const Club& club);
const char* duplicateWord(const Athlete& athlete);
QString duplicateName(const Athlete& athlete);

template <class T>
class GemoDBList : public QList<T>
{
public:
    GemoDBList() = default;
    GemoDBList(const GemoDBList& other) = default;
    GemoDBList& operator=(const GemoDBList& other) = default;
    virtual ~GemoDBList() = default;

    // For records not stored yet: the copy gets the provisional id
    // -(new size), whatever id the record had. Queries use QList::append,
    // which keeps the stored ids.
    void append(const T& record)
    {
        QList<T>::append(record);
        QList<T>::last().id = -QList<T>::size();
    }

    // The first element that is the same as record; with warn the user is
    // told about it (naming the element found).
    T* findSame(const T& record, bool warn) const
    {
        for (int i = 0; i < QList<T>::size(); ++i) {
            T* element = elementAt(i);
            if (element->id == record.id)
                continue; // a record never matches itself
            if (element->isSame(record)) {
                if (warn)
                    gemodblist::warnExists(duplicateWord(*element), duplicateName(*element));
                return element;
            }
        }
        return nullptr;
    }

    // The first similar element the user confirms; every similar element
    // is offered in list order until one is accepted.
    T* findSimilar(const T& record) const
    {
        for (int i = 0; i < QList<T>::size(); ++i) {
            T* element = elementAt(i);
            if (element->id == record.id)
                continue;
            if (element->isSimilar(record)
                && gemodblist::confirmSimilar(duplicateWord(*element), duplicateName(record),
                                              duplicateName(*element)))
                return element;
        }
        return nullptr;
    }

    // The same element or, with askSimilar, a confirmed similar one; null
    // when there is none.
    T* find(const T& record, bool askSimilar) const
    {
        T* found = findSame(record, false);
        if (!found && askSimilar)
            found = findSimilar(record);
        return found;
    }

    // The id of find's element; 0 when there is none.
    int findId(const T& record, bool askSimilar) const
    {
        const T* found = find(record, askSimilar);
        return found ? found->id : 0;
    }

private:
    // The searches hand out pointers the callers may change through (a merge
    // into the found record), and the tests fill key caches inside the
    // elements; the data are detached first so that no other copy of the
    // list sees those changes.
    T* elementAt(int i) const
    {
        auto* self = const_cast<GemoDBList<T>*>(this);
        return &(*self)[i];
    }
};
