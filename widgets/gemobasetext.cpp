/*
 * Maps each GemoBaseText id to a translation context and source text, in a table indexed by the
 * id, and translates the entry at call time, so a change of language shows at the next call. The
 * table order must match the enum: entry n is the text of id n.
 */
#include "widgets/gemobasetext.h"

#include <QCoreApplication>

namespace gemobasetext {

// context selects whose catalogue translates text. It must repeat the context of the
// QT_TRANSLATE_NOOP marking so that extraction and lookup agree.
struct BaseText
{
    const char* context;
    const char* text;
};

// Texts whose context is a toolkit class come from the toolkit's own
// translation file, so the buttons read as in the toolkit's dialogs.
const BaseText baseTexts[] = {
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Save")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Open")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Close")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Delete")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Copy")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Cu&t")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Paste")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Discard")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Ok")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "Duplizieren")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "Bearbeiten")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Help")},
    {"QPrintPreviewDialog", QT_TRANSLATE_NOOP("QPrintPreviewDialog", "Print")},
    {"QPrintWidget", QT_TRANSLATE_NOOP("QPrintWidget", "Printer")},
    {"QPrintPreviewDialog", QT_TRANSLATE_NOOP("QPrintPreviewDialog", "Print Preview")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "Reglement")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "Browse...")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "Prüfen")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Abort")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "Tauschen")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "%1 already exists.\nDo you want to replace it?")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Are sure you want to delete '%1'?")},
    {"GemoBaseText", QT_TRANSLATE_NOOP("GemoBaseText", "DE")},
};

// The count follows the table, so text and sourceText bound the index by its real length. The
// enum's 24 ids rely on the table holding exactly 24 entries.
constexpr int baseTextCount = int(sizeof(baseTexts) / sizeof(baseTexts[0]));

} // namespace gemobasetext

QString GemoBaseText::text(int id)
{
    // An id outside the table yields a visible placeholder instead of an out-of-bounds read.
    if (id < 0 || id >= gemobasetext::baseTextCount)
        return QStringLiteral("????");
    return QCoreApplication::translate(gemobasetext::baseTexts[id].context, gemobasetext::baseTexts[id].text);
}

const char* GemoBaseText::sourceText(int id)
{
    if (id < 0 || id >= gemobasetext::baseTextCount)
        return nullptr;
    return gemobasetext::baseTexts[id].text;
}
