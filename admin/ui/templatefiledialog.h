#pragma once
// The file dialog for a tournament-definition file, the source of a new
// competition or template: the same dialog in the competition and in the
// game-system administration.

#include <QCoreApplication>
#include <QString>

class QWidget;

class TemplateFileDialog
{
    Q_DECLARE_TR_FUNCTIONS(TemplateFileDialog)
public:
    // The file types offered: all definitions, then each kind on its own.
    static QString filter();
    // The file the user chose in the dialog over parent; empty when cancelled.
    static QString choose(QWidget* parent);
};
