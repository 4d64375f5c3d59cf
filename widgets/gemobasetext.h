#pragma once
// The standard texts of the common buttons and questions, translated at the
// moment of the call. Ids whose context is a toolkit class take their
// translation from the toolkit's own catalogue.

#include <QString>

class GemoBaseText
{
public:
    enum Id {
        Save = 0,
        Open = 1,
        Close = 2,
        Delete = 3,
        Cancel = 4,
        Copy = 5,
        Cut = 6,
        Paste = 7,
        Discard = 8,
        Ok = 9,
        Duplicate = 10,
        Edit = 11,
        Help = 12,
        Print = 13,
        Printer = 14,
        PrintPreview = 15,
        Reglement = 16,
        Browse = 17,
        Check = 18,
        Abort = 19,
        Swap = 20,
        ReplaceFileQuestion = 21,  // "%1 already exists.\nDo you want to replace it?"
        DeleteQuestion = 22,       // "Are sure you want to delete '%1'?"
        LanguageCode = 23          // the translation's own language folder
    };

    // "????" for an id outside 0..23.
    static QString text(int id);
    // The untranslated source text, nullptr outside the table.
    static const char* sourceText(int id);
};
