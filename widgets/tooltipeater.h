#pragma once
// Application-wide event filter that swallows tool-tip events while
// tooltips are switched off.

#include <QObject>

class TooltipEater : public QObject
{
    Q_OBJECT
public:
    explicit TooltipEater(QObject* parent = nullptr);
    ~TooltipEater() override;

    bool isEnabled() const { return m_enabled; }
    bool eventFilter(QObject* object, QEvent* event) override;

public slots:
    // Also stores the choice as "TOOLTIP" in the open database.
    void setTooltip(bool enable);

private:
    bool m_enabled = false;
};
