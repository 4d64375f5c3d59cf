// A model test that reaches a message box: it compiles, because the Qt
// include folder is shared, but it must not link, because a model test
// links only the layers it tests and those have no widgets.
#include "testmain.h"

#include <QtWidgets/QMessageBox>

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QGuiApplication app(argc, argv);
    return QMessageBox::information(nullptr, QString(), QString()) == QMessageBox::Ok ? 0 : 1;
}
