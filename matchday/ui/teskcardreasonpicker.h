#pragma once
// The modal list of prepared card reasons opened from a card's reason field;
// a double click on a reason hands it on and closes the list.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

class TeskCardReasonPicker : public QDialog
{
    Q_OBJECT
public:
    TeskCardReasonPicker(QWidget* parent, const QStringList& reasons);

    QListWidget* list() const { return m_list; }

signals:
    void reasonChosen(QListWidgetItem* item);

private:
    void choose(QListWidgetItem* item);

    QListWidget* m_list = nullptr;
};
