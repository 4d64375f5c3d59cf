#pragma once
// The preview window of every printed document. It does not know the
// document: whenever it needs pages it emits paintRequested with a printer,
// and the owner paints all pages on it before returning. Besides paging and
// zooming it offers printing, a PDF file and all pages as one picture.

#include <QDialog>

class PrinterDialog;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;

class PrintPreview : public QDialog
{
    Q_OBJECT
public:
    // Uses the given printer (not owned).
    PrintPreview(QPrinter* printer, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // Makes a printer of its own.
    explicit PrintPreview(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~PrintPreview() override;

    QPrinter* printer() const { return m_printer; }
    QPrintPreviewWidget* previewWidget() const { return m_previewWidget; }
    QLineEdit* pageNumEdit() const { return m_pageNumEdit; }
    QLabel* pageCountLabel() const { return m_pageCountLabel; }
    QComboBox* zoomBox() const { return m_zoomFactor; }
    QAction* nextPageAction() const { return m_nextPageAction; }
    QAction* prevPageAction() const { return m_prevPageAction; }
    QAction* fitWidthAction() const { return m_fitWidthAction; }
    QAction* fitPageAction() const { return m_fitPageAction; }

signals:
    void paintRequested(QPrinter* printer);

private slots:
    void previewChanged();
    void pageNumEdited();
    void navigate(QAction* action);
    void fit(QAction* action);
    void zoomIn();
    void zoomOut();
    void zoomFactorChanged();
    void selectPrinter();
    void pdf();
    void print();
    void picture();

private:
    void init(QPrinter* printer);
    void updateNavigation();
    void updatePageCount();
    void updateZoomDisplay();
    void uncheckFit();
    // Tells the user that a file of the preview was not written, and why.
    void reportUnwritten(const QString& text);

    bool m_ownsPrinter = false;
    QPrinter* m_printer = nullptr;
    QPrintPreviewWidget* m_previewWidget = nullptr;
    PrinterDialog* m_printerDialog = nullptr;
    QLineEdit* m_pageNumEdit = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomFactor = nullptr;
    QAction* m_nextPageAction = nullptr;
    QAction* m_prevPageAction = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_fitWidthAction = nullptr;
    QAction* m_fitPageAction = nullptr;
};
