/*
 * Finds the languages installed as sub-folders of the current directory and offers their names in
 * an editable combo box. The list lives in one function-local static. The first languages or
 * findLanguage call that finds it empty fills it with scanLanguages, and only clearLanguages
 * empties it again. A folder is listed when it holds a rulebook, a name file, or a flag that
 * loads. Each selector copies the full list when it is built, shows the names sorted after an
 * empty first entry, and inserts an unknown current language at its sorted place.
 */
#include "widgets/languageselector.h"

#include "db/textformat.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A function-local static, created on the first call and shared by every selector and static call
// in the process.
QList<LanguageInfo>& languageList()
{
    static QList<LanguageInfo> list;
    return list;
}

} // namespace

void LanguageSelector::scanLanguages()
{
    QList<LanguageInfo>& list = languageList();
    const QDir here(QStringLiteral("."));
    // Hidden and system folders count too, and the entries come sorted by name. "." and ".." are
    // among the entries and are treated like any other folder.
    const QFileInfoList entries =
        here.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        LanguageInfo info;
        info.code = entry.fileName();
        const QDir folder(entry.filePath());
        info.hasRules = folder.exists(QStringLiteral("Reglement.ldb"));
        // A rulebook alone lists the folder; without a name file its name is then the folder name.
        bool listed = info.hasRules;

        QFile nameFile(folder.filePath(QStringLiteral("lang.txt")));
        if (nameFile.exists()) {
            // An unreadable or empty name file gives an empty name.
            if (nameFile.open(QIODevice::ReadOnly)) {
                // Only the first line is read, up to a length cap. simplified() drops the line end
                // and folds inner blanks.
                const QByteArray line = nameFile.readLine(16);
                nameFile.close();
                info.name = decodeText(line).simplified();
            }
            // An existing name file lists the folder even when the name read from it is empty.
            listed = true;
        } else {
            info.name = info.code;
        }

        const QString flagPath = folder.filePath(QStringLiteral("flag.png"));
        // A flag file that fails to load neither lists the folder nor leaves a picture behind.
        if (QFile::exists(flagPath) && info.flag.load(flagPath))
            listed = true;

        if (listed)
            list.append(info);
    }
}

void LanguageSelector::clearLanguages()
{
    languageList().clear();
}

QList<LanguageInfo> LanguageSelector::languages(bool withRules)
{
    // An empty result is not remembered: with no language folder, every call scans again.
    if (languageList().isEmpty())
        scanLanguages();
    QList<LanguageInfo> result;
    for (const LanguageInfo& info : languageList()) {
        // withRules false keeps every entry; true keeps only folders that hold Reglement.ldb.
        if (!withRules || info.hasRules)
            result.append(info);
    }
    return result;
}

bool LanguageSelector::findLanguage(const QString& code, LanguageInfo* out)
{
    if (languageList().isEmpty())
        scanLanguages();
    for (const LanguageInfo& info : languageList()) {
        // Uses an exact, case-sensitive match, and the first match wins. out may be null, which
        // only tests whether the code exists.
        if (info.code == code) {
            if (out)
                *out = info;
            return true;
        }
    }
    return false;
}

LanguageSelector::LanguageSelector(QWidget* parent, const QString& current)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::InsertAlphabetically);
    m_languages = languages(false);

    QStringList names;
    for (const LanguageInfo& info : qAsConst(m_languages))
        names.append(info.name);
    // The names are sorted case-sensitively here, while setCurrentLanguage compares
    // case-insensitively when it places a new entry.
    names.sort(Qt::CaseSensitive);
    addItem(QString());
    addItems(names);

    // This is set before the connect, so selecting the start language does not reach
    // currentChanged.
    setCurrentLanguage(current);
    connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(currentChanged(int)));
}

LanguageSelector::~LanguageSelector() = default;

void LanguageSelector::setCurrentLanguage(const QString& language)
{
    qDebug("LanguageSelector::setCurrentLanguage %s", qPrintable(language));
    QString text = language;
    for (const LanguageInfo& info : qAsConst(m_languages)) {
        // Matches either a shown name or a folder code, turning a code into its name. For example,
        // folder "de" named "Deutsch" selects "Deutsch".
        if (info.name == language || info.code == language) {
            text = info.name;
            break;
        }
    }
    // Walks the items in order. It selects a case-insensitive match, or else inserts the text
    // before the first item that sorts after it, so "Dansk" goes before "Deutsch". The empty item
    // 0 matches only empty text.
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (item.compare(text, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
        if (text.compare(item, Qt::CaseInsensitive) < 0) {
            insertItem(i, text);
            setCurrentIndex(i);
            return;
        }
    }
    // Reached when the text sorts after every item, so it is appended at the end.
    addItem(text);
    setCurrentIndex(count() - 1);
}

void LanguageSelector::currentChanged(int idx)
{
    // Only logs; the index and text are not acted on.
    qDebug("currentChanged %d %s", idx, qPrintable(currentText()));
}
