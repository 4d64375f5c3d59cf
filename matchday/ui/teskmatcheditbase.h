#pragma once
// Common base of the dialogs that edit the result of one match. It keeps the
// match twice, the working copy the dialog edits and the state last loaded
// or saved, and runs the protocol the owner relies on: saving hands the
// working copy over (resultInput), stepping to a neighbouring match
// (stepMatch) and closing (aboutToClose) first ask about unsaved changes,
// and the owner loads the next match into the same dialog with setMatch.

#include "competition/teskmatch.h"

#include <QDialog>

class TeskMatchEditBase : public QDialog
{
    Q_OBJECT
public:
    TeskMatchEditBase(QWidget* parent, const TeskMatch& match);

    // Working copy and saved state become match; a subclass calls this
    // first and then fills its widgets from the working copy.
    virtual void setMatch(const TeskMatch& match);
    // True: the dialog stays open and the caller does not go on. A subclass
    // first writes its widgets into the working copy.
    virtual bool confirmClose();

    TeskMatch match;
    TeskMatch savedMatch;

signals:
    void resultInput(TeskMatch data);
    void stepMatch(bool next);
    void aboutToClose();

public slots:
    void prevMatch();
    void nextMatch();
    void help();
    // Hands the working copy to the owner and makes it the saved state; a
    // subclass first writes what its widgets hold into the working copy.
    virtual void save();
    // The common buttons (previous, next, help, save, close) in a new
    // widget without parent, for the subclass to place.
    QWidget* buttonRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
