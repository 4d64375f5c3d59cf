/*
 * Maps a numeric menu id to the caption shown for it. Most captions are translated here under the
 * ApplicationWindow context. Others are built from texts of Wertungsbogen, AddressDB and
 * GemoBaseText: colons or line breaks are stripped, or "..." is appended for entries that open a
 * dialog. Ids that are not listed return a fixed, untranslated placeholder.
 */
#include "widgets/menutext.h"

#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "widgets/gemobasetext.h"

#include <QCoreApplication>

namespace {

// The captions keep the translation context of the application frame,
// where they were first listed.
QString tr_aw(const char* text)
{
    // QT_TRANSLATE_NOOP only marks the literals for the translation tools; the actual lookup
    // happens here. The context named at the mark and here must therefore be the same, or the
    // marked translations are not found.
    return QCoreApplication::translate("ApplicationWindow", text);
}

// Takes the text by value, so the caller's string stays unchanged. It removes every colon, e.g.
// "Name:" becomes "Name".
QString withoutColons(QString text)
{
    return text.remove(QLatin1Char(':'));
}

} // namespace

QString MenuText::text(int id)
{
    // Each hundred starts with its menu's own caption (ids 0, 100, 200, 300 and 900), followed by
    // that menu's entries. Ids in the gaps fall to the default.
    switch (id) {
    case 0: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Datei"));
    case 1: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Neu"));
    case 2: return withoutColons(Wertungsbogen::text(11));
    // Same caption as id 302.
    case 3: return AddressDB::text(14);
    case 4: return Wertungsbogen::text(0);
    case 10: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Import..."));
    case 11: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Verbinden..."));
    // Entries that open a dialog get "..." appended to the shared base word, so the word itself
    // keeps its single translation.
    case 12: return GemoBaseText::text(GemoBaseText::Open) + QStringLiteral("...");
    case 13: return GemoBaseText::text(GemoBaseText::Save) + QStringLiteral("...");
    case 14: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Vergleichen..."));
    case 15: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Schützen..."));
    case 16: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Export..."));
    case 90: return GemoBaseText::text(GemoBaseText::Print) + QStringLiteral("...");
    case 99: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Quit"));
    case 100: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Einstellungen"));
    case 101: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Schrift"));
    case 103: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Style"));
    case 104: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Vordergrund"));
    case 105: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Hintergrund"));
    case 110: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Sprache")) + QStringLiteral("...");
    case 120: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Tastenbelegung"));
    case 130: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Fullscreen"));
    case 140: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Namen Format"));
    // Both name orders are built from the same two address labels with colons removed. Id 141 puts
    // label 10 first, joined by a blank; id 142 puts label 9 first, joined by ", ".
    case 141: return withoutColons(AddressDB::text(10)) + QStringLiteral(" ") + withoutColons(AddressDB::text(9));
    case 142: return withoutColons(AddressDB::text(9)) + QStringLiteral(", ") + withoutColons(AddressDB::text(10));
    case 145: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Dezimal Trennzeichen"));
    case 146: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", ",  (Komma)"));
    case 147: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", ".  (Punkt)"));
    case 150: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Startgemeinschaften ..."));
    case 151: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Mannschaften U13/U11"));
    case 155: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Layout"));
    // Line breaks are removed so that a two-line label fits on one menu line.
    case 156: return Wertungsbogen::text(18).remove(QLatin1Char('\n'));
    case 157: return Wertungsbogen::text(42);
    case 160: return GemoBaseText::text(GemoBaseText::Printer) + QStringLiteral("...");
    // Every colon is replaced with "...", not only a trailing one.
    case 170: return Wertungsbogen::text(12).replace(QLatin1Char(':'), QStringLiteral("..."));
    case 171: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Jury"));
    case 172: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "aktuelle Übung"));
    case 180: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Ende Signal"));
    case 181: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerkwarnungen"));
    // Two ids share one caption.
    case 182:
    case 206: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Aktualisierung"));
    case 183: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Stammverein"));
    case 198: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Internetzugriff"));
    case 199: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Windows Bugfix"));
    case 200: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Werkzeuge"));
    case 201: return GemoBaseText::text(GemoBaseText::Reglement);
    case 202: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Formulare"));
    case 203: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "alle WB prüfen"));
    case 204: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Teams melden"));
    case 205: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerk rücksetzen"));
    case 207: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "InternetAdapter"));
    case 300: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Application"));
    case 301: return Wertungsbogen::text(29);
    case 302: return AddressDB::text(14);
    case 303: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Korrigieren"));
    case 304: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "WB Senden"));
    case 305: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Sync Dialog"));
    case 900: return GemoBaseText::text(GemoBaseText::Help);
    // Translated under the QMessageBox context rather than ApplicationWindow, so it uses that
    // context's translations.
    case 901: return QCoreApplication::translate("QMessageBox", "Help");
    // The frame's about entry before the main window renumbers it.
    case 912: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "über %1"))
                  .arg(QCoreApplication::applicationName());
    case 913: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "überTesk"));
    case 980: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Tutorials"));
    // Uses the same QMessageBox context as id 901.
    case 990: return QCoreApplication::translate("QMessageBox", "About Qt");
    case 991: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Tooltipps"));
    // A hint rather than a caption. Its <b> tags read correctly only where rich text is rendered.
    case 1000:
        return tr_aw(QT_TRANSLATE_NOOP(
            "ApplicationWindow",
            "Wenn Sie die <b>online-Hilfe</b> oder die <b>Reglementtexte</b> geöffnet haben, "
            "kann es etwas dauern, bis die Dokumente gelesen werden."));
    // Unknown ids yield a visible, untranslated placeholder rather than an empty string, so an id
    // without a case shows up as text in the menu.
    default: return QStringLiteral("unknown id");
    }
}
