#pragma once
// The window in which the user picks one of several documents of the same
// subject, sets its options and sends it to one output: printer, preview,
// PDF, word-processor or spreadsheet file. The documents are creators added
// by the owner; the dialog knows nothing of their content and does not own
// them (they must outlive every use of the dialog).

#include <QDialog>
#include <QList>

class DocCreator;
class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QPushButton;

class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    PrintDialog(QWidget* parent, int id);
    ~PrintDialog() override;

    void addCreator(DocCreator* creator);
    // Stores the id and passes it to every creator already added.
    void setId(int id);

    QPushButton* printButton() const { return m_printButton; }
    QPushButton* previewButton() const { return m_previewButton; }
    QPushButton* pdfButton() const { return m_pdfButton; }
    QPushButton* officeButton() const { return m_officeButton; }
    QPushButton* excelButton() const { return m_excelButton; }
    QButtonGroup* choiceButtons() const { return m_buttonGroup; }

public slots:
    // Enables the options panel of the document at index (only that one)
    // and the output buttons its creator offers.
    void auswahlChanged(int index);
    void printAll();
    void previewAll();
    void Pdf();
    void Html();
    void Xls();

private:
    // The creator of the checked document, or null.
    DocCreator* chosenCreator() const;

    QButtonGroup* m_buttonGroup = nullptr;
    QGridLayout* m_choiceLayout = nullptr;
    QGroupBox* m_choiceBox = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_officeButton = nullptr;
    QPushButton* m_pdfButton = nullptr;
    QPushButton* m_excelButton = nullptr;
    int m_id = 0;
    QList<DocCreator*> m_creators;
};
