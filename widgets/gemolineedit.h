#pragma once
// Line edit of the club views: while read-only a click reports focused()
// instead of placing the cursor.

#include <QLineEdit>

class GemoLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit GemoLineEdit(QWidget* parent = nullptr);
    explicit GemoLineEdit(const QString& text, QWidget* parent = nullptr);

signals:
    void focused();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
