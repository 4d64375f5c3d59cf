/*
 * Builds the import/export file dialog and carries a chosen name from typing or browsing through
 * to acceptance. The constructor lays out a format selector, a file field with a browse button, an
 * optional interactive switch, and Ok/Cancel. BrowseFile opens a file chooser filtered by the
 * selected format and writes the pick back through setFileName, which in import mode also selects
 * the detected format. done() intercepts acceptance: an empty name is refused, a bare name is
 * moved into the user data folder, and acceptImport or acceptExport complete the suffix and check
 * the file before the dialog closes. Afterwards getFilename and fileType read the field and the
 * selector, giving an empty text or 0 for a dialog that was not accepted.
 */
#include "widgets/dateidialog.h"

#include "address/registrationfiletypes.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemotoucharea.h"
#include "widgets/iconprovider.h"
#include "db/textformat.h"
#include "db/userdatafolder.h"
#include "widgets/gemodbselector.h"
#include "widgets/menutext.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Only marked for translation here; BrowseFile translates it with tr when appending it to the
// format's filter, so it follows the language in use at that moment.
const char* const allFiles = QT_TRANSLATE_NOOP("DateiDialog", "Alle Dateien (*)");

// Offered when a caller gives no list of its own.
QList<GemoDBString> builtInFormats()
{
    // Each id becomes an entry named by registrationFileTypeName, in the order listed, and the
    // list is handed to the selector as it stands.
    QList<GemoDBString> list;
    for (int id : {15, 14, 10, 3, 4, 5, 1, 2, 11, 12, 8, 9, 13, 7})
        list << GemoDBString(registrationFileTypeName(id), id);
    return list;
}

// The text as the local 8-bit code page keeps it: what it lacks becomes
// "?". NUL characters stay (they are removed later).
QString throughLocalCodePage(const QString& text)
{
    // Encoding and decoding with the locale's codec leaves every character the code page holds
    // unchanged, so comparing the result with the input tells whether the text fits the page.
    const QTextCodec* codec = QTextCodec::codecForLocale();
    const QByteArray bytes = codec->fromUnicode(text);
    return codec->toUnicode(bytes.constData(), bytes.size());
}

} // namespace

// interactive is kept as a pointer so that toggleInteractiv can write the switch's state straight
// into the caller's flag.
DateiDialog::DateiDialog(QWidget* parent, bool import, const Format* formats, int defaultFormat,
                         bool* interactive)
    : QDialog(parent)
    , m_import(import)
    , m_interactive(interactive)
{
    // contents receives its widgets through column and grid, and is handed to area only after all
    // of them are added.
    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    // The product name and the mode are filled in as arguments, so the translated pattern holds
    // only the wording.
    setWindowTitle(tr("%1 %2 Dialog")
                       .arg(QStringLiteral("Dufa2008-Qt"),
                            import ? QStringLiteral("Import") : QStringLiteral("Export")));

    column->addWidget(new QLabel(tr("Wählen Sie bitte Format und Name der Datei aus.")));

    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    // Column 1, which holds the selector, the file field, the switch and Ok, takes all spare
    // width; the other columns keep stretch 0.
    grid->setColumnStretch(1, 10);
    column->addLayout(grid, 10);

    // A caller's table is read up to the entry with a null label; its labels are decoded as UTF-8
    // and shown without translation.
    if (formats) {
        for (const Format* f = formats; f->label; ++f)
            m_formats << GemoDBString(QString::fromUtf8(f->label), f->id);
    } else {
        m_formats = builtInFormats();
    }
    m_selector = new GemoDBSelector(nullptr, 0, -1);
    m_selector->setEntries(m_formats);
    // defaultFormat is matched against the ids just given to the selector from m_formats.
    m_selector->setCurrentId(defaultFormat);
    grid->addWidget(new QLabel(tr("Format:")), 0, 0, Qt::AlignRight);
    grid->addWidget(m_selector, 0, 1, Qt::AlignLeft);

    grid->addWidget(new QLabel(MenuText::text(0) + QLatin1Char(':')), 1, 0,
                    Qt::AlignRight);
    m_fileField = new QLineEdit;
    // The file field is made at least as wide as the selector wants to be, so the two rows line
    // up.
    m_fileField->setMinimumWidth(m_selector->sizeHint().width());
    // Predictive text is turned off so that an input method does not alter a typed file name.
    m_fileField->setInputMethodHints(Qt::ImhNoPredictiveText);
    grid->addWidget(m_fileField, 1, 1, Qt::AlignLeft);
    auto* browse = new QPushButton(GemoBaseText::text(GemoBaseText::Browse));
    connect(browse, SIGNAL(clicked()), this, SLOT(BrowseFile()));
    grid->addWidget(browse, 1, 2);

    // The switch exists only when the caller passed a flag, and it starts from that flag's value.
    // Turning auto-exclusivity off lets this lone radio button be unchecked again by a click.
    if (interactive) {
        m_interactiveButton = new QRadioButton(tr("interactive"));
        m_interactiveButton->setAutoExclusive(false);
        m_interactiveButton->setChecked(*interactive);
        connect(m_interactiveButton, SIGNAL(toggled(bool)), this, SLOT(toggleInteractiv(bool)));
        grid->addWidget(m_interactiveButton, 2, 1);
    }

    auto* ok = new QPushButton(GemoBaseText::text(GemoBaseText::Ok));
    ok->setDefault(true);
    // accept() ends in the overridden done(), so the checks there decide whether the dialog really
    // closes.
    connect(ok, SIGNAL(clicked()), this, SLOT(accept()));
    grid->addWidget(ok, 3, 1, Qt::AlignRight);
    auto* cancel = new QPushButton(GemoBaseText::text(GemoBaseText::Cancel));
    connect(cancel, SIGNAL(clicked()), this, SLOT(reject()));
    grid->addWidget(cancel, 3, 2, Qt::AlignLeft);

    area->setWidget(contents);
    m_fileField->setFocus();
    adjustSize();
    setModal(true);
}

DateiDialog::~DateiDialog() = default;

// An empty path stays empty, which makes BrowseFile start in the user data folder instead; for
// example "a/b" becomes "a/b/".
void DateiDialog::setPath(const QString& path)
{
    m_startFolder = path;
    if (!m_startFolder.isEmpty() && !m_startFolder.endsWith(QLatin1Char('/')))
        m_startFolder += QLatin1Char('/');
}

// The name is shown whatever its form. Only import mode inspects the file, and a result of 0 or
// below leaves the selector as it was.
void DateiDialog::setFileName(const QString& name)
{
    m_fileField->setText(name);
    if (!m_import)
        return;
    const int kind = registrationFileType(QFileInfo(name));
    if (kind > 0)
        m_selector->setCurrentId(kind);
}

// result() is Accepted only after done() has passed its checks, and by then the field holds the
// completed name (folder and suffix added).
QString DateiDialog::getFilename() const
{
    qDebug() << "DateiDialog::getFilename" << m_fileField->text();
    return result() == QDialog::Accepted ? m_fileField->text() : QString();
}

// With onlyIfAccepted false, the current selection counts even while the dialog is still open, as
// BrowseFile and fileSuffix need.
int DateiDialog::fileType(bool onlyIfAccepted) const
{
    if (onlyIfAccepted && result() != QDialog::Accepted)
        return 0;
    return m_selector->currentId();
}

QByteArray DateiDialog::fileSuffix() const
{
    return QByteArray(registrationFileSuffix(fileType(false)));
}

// Without a switch this does nothing. Otherwise a change of state emits toggled, which reaches
// toggleInteractiv and so the caller's flag.
void DateiDialog::setInteractive(bool on)
{
    if (m_interactiveButton)
        m_interactiveButton->setChecked(on);
}

void DateiDialog::toggleInteractiv(bool on)
{
    qDebug("DateiDialog::toggleInteractiv=%d", on ? 1 : 0);
    if (m_interactive)
        *m_interactive = on;
}

// Each pattern ends with ";;" so BrowseFile can append the all-files filter directly. Several ids
// share one pattern, and an id without a pattern gives an empty text, which leaves only the
// all-files filter.
QString DateiDialog::formatFilter(int format)
{
    switch (format) {
    case 1: return QStringLiteral("Kuras (*.ME5 *.me5);;");
    case 2: return QStringLiteral("Kuras (*.XML *.xml);;");
    case 3: return QStringLiteral("Dufa Kunstrad (*.xml *.XML);;");
    case 4: return QStringLiteral("Dufa Kunstrad (*.xqz *.XQZ);;");
    case 5: return QStringLiteral("Dufa Kunstrad (*.xml *.XML *.xqz *.XQZ);;");
    case 7: return QStringLiteral("PDF (*.pdf *.PDF);;");
    case 8:
    case 14: return QStringLiteral("CVS-Export (*.csv *.CSV);;");
    case 9: return QStringLiteral("Excel-Export (*.xls *.XLS);;");
    case 10: return QStringLiteral("Dufa/Olvin-Qt Datanbank (*.ldb *.LDB);;");
    case 11: return QStringLiteral("RadNet/BDR (*.txt *.TXT);;");
    case 12: return QStringLiteral("HKG - CAHK (*.xls *.XLS *.xlsx *.XLSX);;");
    case 15: return QStringLiteral("Xml Meldung (*.XML *.xml);;");
    default: return QString();
    }
}

void DateiDialog::BrowseFile()
{
    const QString filter = formatFilter(fileType(false)) + tr(allFiles);
    const QString caption =
        m_import ? tr("Auswahl der Importdatei") : tr("Auswahl der Exportdatei");
    // A bare name (or none) lies where done puts it: in the start folder
    // when there is one, else where the user's files are.
    const QString typed = m_fileField->text();
    const QString base = typed.contains(QLatin1Char('/')) ? QDir::currentPath()
        : m_startFolder.isEmpty()                         ? defaultFolder()
                                                          : m_startFolder;
    // filePath keeps an absolute typed path as it is and joins a relative one to base; for
    // example, typed "x.xml" with start folder "a/" starts the chooser at "a/x.xml".
    const QString start = QDir(base).filePath(typed);

    // The chooser only keeps a pointer to icons; declaring icons first makes it destroyed last.
    IconProvider icons;
    QFileDialog chooser(this, caption, start, filter);
    // Qt's own dialog is used because the icon provider and sidebar places apply only to it.
    // Replacing a file is not confirmed here, since acceptExport asks about the final name once
    // the suffix is added.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.setViewMode(QFileDialog::List);
    // Import accepts only an existing file, while export may name a new one.
    chooser.setFileMode(m_import ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    chooser.setIconProvider(&icons);

    QList<QUrl> places;
    places << QUrl::fromLocalFile(QFileInfo(start).absolutePath());
    if (!m_startFolder.isEmpty())
        places << QUrl::fromLocalFile(m_startFolder);
    places << QUrl::fromLocalFile(defaultFolder());
    places << QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // Besides the folder of the proposed file, the start folder, the user data folder and
    // downloads, the "file:" URL gives the top level of the computer's file system.
    places << QUrl(QStringLiteral("file:"));
    chooser.setSidebarUrls(places);

    // Cancel or an empty selection leaves the field untouched; a pick goes through setFileName so
    // that import mode also adjusts the format.
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QStringList files = chooser.selectedFiles();
    if (files.isEmpty())
        return;
    setFileName(files.first());
    qDebug() << "DateiDialog::BrowseFile" << m_fileField->text();
}

void DateiDialog::warn(const QString& text)
{
    QMessageBox::warning(this, QString(), text, QMessageBox::Ok);
}

void DateiDialog::done(int r)
{
    // Only acceptance is checked. Returning without calling QDialog::done keeps the dialog open
    // for correction.
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    // A name is bare when it names no existing file and holds no "/". defaultFolder ends with "/",
    // so "liste" becomes the data folder path followed by "liste".
    QString name = m_fileField->text();
    if (name.isEmpty()) {
        warn(tr("keine Datei ausgewählt"));
        return;
    }
    // A bare name lives in the user data folder.
    if (!QFileInfo::exists(name) && !name.contains(QLatin1Char('/')))
        name = defaultFolder() + name;

    // name is passed by value; each accept function writes the completed name back into the field
    // only when it succeeds.
    if (m_import ? acceptImport(name) : acceptExport(name))
        QDialog::done(r);
}

// ensureSuffix is applied only when the name as typed does not exist, so an existing file without
// the format's suffix is imported as it is.
bool DateiDialog::acceptImport(QString name)
{
    const QString suffix = QString::fromLatin1(fileSuffix());
    if (!QFileInfo::exists(name) && !suffix.isEmpty())
        ensureSuffix(name, suffix);
    const QFileInfo file(name);
    if (!file.exists()) {
        warn(tr("die angegebene Datei existiert nicht"));
        return false;
    }
    if (!file.isReadable()) {
        warn(tr("die Datei ist nicht lesebar"));
        return false;
    }
    // The field now holds the completed name, which getFilename returns.
    m_fileField->setText(name);
    return true;
}

// Unlike import, the suffix is always applied, so the existence check and the question below
// concern the name that will really be written.
bool DateiDialog::acceptExport(QString name)
{
    const QString suffix = QString::fromLatin1(fileSuffix());
    if (!suffix.isEmpty())
        ensureSuffix(name, suffix);
    const QFileInfo file(name);
    if (file.exists()) {
        QMessageBox question(QMessageBox::Information, windowTitle(),
                             GemoBaseText::text(GemoBaseText::ReplaceFileQuestion).arg(name),
                             QMessageBox::Yes | QMessageBox::Abort, this);
        // A plain question: a file name must not turn it into markup.
        question.setTextFormat(Qt::PlainText);
        question.setDefaultButton(QMessageBox::Yes);
        if (question.exec() != QMessageBox::Yes)
            return false;
        // The old file stays until the export has written its replacement,
        // so a failed export loses nothing; here it is only made sure that
        // the replacement can take its place.
        const QFileInfo folder(file.absolutePath());
        if (!file.isWritable() || !folder.isWritable()) {
            // This message is rich text with <b> markup, so the name is HTML-escaped.
            QMessageBox refused(
                QMessageBox::Information, windowTitle(),
                tr("Die Datei <b>%1 kann nicht überschrieben werden</b>!<br><br>Entweder es "
                   "fehlen die benötigten <b>Rechte</b>, oder die Datei wird von einem "
                   "<b>anderen Programm verwendet</b>.")
                    .arg(name.toHtmlEscaped()),
                QMessageBox::Ok, this);
            refused.setDefaultButton(QMessageBox::Ok);
            refused.exec();
            // Returning false keeps the dialog open so that another name can be chosen.
            return false;
        }
    }
    m_fileField->setText(name);
    return true;
}

QString DateiDialog::defaultFolder()
{
    return userDataFolder();
}

QString DateiDialog::correctFileName(const QString& name, bool ask)
{
    // simplified trims the name and collapses inner whitespace.
    const QString simplified = name.simplified();
    QString result = simplified;

    // Characters the local 8-bit code page lacks: the German letters get
    // their usual spelling, every other one becomes "?" and goes below.
    const bool foreign = throughLocalCodePage(result) != result;
    if (foreign)
        result = throughLocalCodePage(spellGermanLetters(result).normalized(QString::NormalizationForm_D));
    result = correctedFileName(result);

    // The question compares against the simplified name, so a change in whitespace alone asks
    // nothing. The box has no parent, and only Abort turns the answer into an empty text.
    if ((result != simplified || foreign) && ask) {
        QMessageBox question(QMessageBox::Information, tr("Dateiname"),
                             tr("Der Dateiname wurde korrigiert: <br>%1 --> <br><b>%2</b><br><br>"
                                "Wollen Sie diesen Namen verwenden?")
                                 .arg(name.toHtmlEscaped(), result.toHtmlEscaped()),
                             QMessageBox::Yes | QMessageBox::Abort, nullptr);
        question.setDefaultButton(QMessageBox::Yes);
        if (question.exec() == QMessageBox::Abort)
            return QString();
    }
    return result;
}
