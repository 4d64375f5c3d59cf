#pragma once
// The common frame of the two hub windows: a coloured title, a column of
// buttons, a help button and a document area in which the administration
// dialogs run as modal sub-windows. While a dialog runs, the buttons are
// disabled and the hub cannot be left.

#include <QWidget>

class OlvinTitle;
class QDialog;
class QMdiArea;
class QPushButton;
class TeskDB;

class TeskMainWindow : public QWidget
{
    Q_OBJECT
public:
    TeskMainWindow(const QString& title, QWidget* parent, TeskDB* db);
    ~TeskMainWindow() override;

    // Runs an administration dialog as a modal sub-window of the document
    // area; the dialog's result, or -1 without a dialog.
    int openChild(QDialog* dialog);

    QMdiArea* documentArea() const { return m_mdiArea; }
    QWidget* buttonPanel() const { return m_buttonPanel; }
    OlvinTitle* title() const { return m_title; }
    TeskDB* database() const { return m_db; }

signals:
    void openStartWindow();
    void updateWettkampf();

public slots:
    // Leaves the hub for the start window; refused while a dialog runs.
    virtual bool close();

protected slots:
    void help();

protected:
    void changeEvent(QEvent* event) override;
    // Sets the texts in the current language; a hub adds its title and
    // buttons. Called on every language change, as the hub stays open.
    virtual void retranslate();

    // The administration dialogs come with the master-data administration;
    // until then their buttons say so.
    void tellNoDatabase(const QString& what);

    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_buttonPanel = nullptr;
    OlvinTitle* m_title = nullptr;
    QPushButton* m_helpButton = nullptr;
    TeskDB* m_db = nullptr;
};
