#pragma once
// The save and remove buttons under an embedded record editor. It keeps no
// state: the owner connects the two signals to its selector.

#include <QWidget>

class mysave : public QWidget
{
    Q_OBJECT
public:
    explicit mysave(QWidget* parent);
    ~mysave() override;

signals:
    void save();
    void remove();
};
