#pragma once
// Tools the calendar readers share to read a site's page: the tables of a
// rich-text document, the text fragments of a table cell with their link
// targets, the recognition of a day in a text, and the check that a link
// scraped from a foreign page may be offered at all. The check of the page
// itself is pagecheck.h.

#include "online/pagecheck.h"

#include <QDate>
#include <QList>
#include <QString>

class QTextDocument;
class QTextFrame;
class QTextTable;
class QTextTableCell;

// One text fragment of a table cell and the target of its link (empty when
// the fragment is no link).
struct TextFragment
{
    QString text;
    QString anchor;
};

// The day at the start of text (only its first word counts): d.M.yyyy or
// yyyy-M-d; with year >= 0 also d.M. and M-d in that year. A negative year
// means that no year is known. Invalid when nothing fits.
QDate recogniseDate(const QString& text, int year);

// The tables of the document in document order; tables inside table cells
// are not collected.
QList<QTextTable*> documentTables(QTextDocument* doc);
void collectTables(QTextFrame* frame, QList<QTextTable*>& tables);

QList<TextFragment> cellFragments(const QTextTableCell& cell);
// The fragments' texts, each whitespace-simplified, joined by one blank.
QString fragmentsText(const QList<TextFragment>& fragments);
// The first day recognised in a fragment, else an invalid date.
QDate fragmentsDate(const QList<TextFragment>& fragments, int year);
QDate cellDate(const QTextTableCell& cell, int year);


// link when it is a web address (WebAddress), else empty: a page nobody
// here controls must not make the desktop run a script or open a local
// file.
QString webLink(const QString& link);
// The same check on an address about to be opened.
bool isWebLink(const QString& link);
