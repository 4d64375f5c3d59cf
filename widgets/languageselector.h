#pragma once
// The installed languages: the sub-folders of the program folder that hold
// a name file "lang.txt", a flag "flag.png" or a rulebook "Reglement.ldb".
// Found once per process. LanguageSelector is an editable combo box of
// their names.

#include <QComboBox>
#include <QList>
#include <QPixmap>
#include <QString>

struct LanguageInfo
{
    QString name;   // first line of lang.txt (at most 15 bytes), else the code
    QString code;   // the folder's name
    QPixmap flag;
    bool hasRules = false;
};

class LanguageSelector : public QComboBox
{
    Q_OBJECT
public:
    LanguageSelector(QWidget* parent, const QString& current);
    ~LanguageSelector() override;

    // All languages, or only those with a rulebook.
    static QList<LanguageInfo> languages(bool withRules);
    // Exact, case-sensitive look-up by folder name.
    static bool findLanguage(const QString& code, LanguageInfo* out);
    // Fills the process-wide list from the current directory.
    static void scanLanguages();
    // Forgets the list, so the next request scans again (the program never
    // needs this; tests that build language folders do).
    static void clearLanguages();

    void setCurrentLanguage(const QString& language);

public slots:
    void currentChanged(int idx);

private:
    QList<LanguageInfo> m_languages;
};
