#include "matchday/ui/tesksubstitudeviewer.h"

#include "competition/tesksubstitudelist.h"

TeskSubstitudeViewer::TeskSubstitudeViewer(TeskDB* db, QWidget* parent)
    : QTextEdit(parent), db(db)
{
    setReadOnly(true);
}

void TeskSubstitudeViewer::setSubstitutes(const TeskSubstitudeList& list)
{
    // html() sorts; the caller's list stays as it is.
    TeskSubstitudeList sorted = list;
    setHtml(sorted.html(db));
}
