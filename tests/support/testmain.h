#pragma once
// Shared start of every test program: a fresh HOME, temporary folder and
// working folder per run, so no test touches the user's real data.
//
// Widget tests (linked with tesk_testsupport, which defines
// TESK_TEST_WIDGETS) run a QApplication and answer the model's questions with
// real message boxes. Model tests (tesk_testsupport_core) run without widgets:
// they link only the layers they test, so a dialog reached from there does
// not link.

#ifdef TESK_TEST_WIDGETS
#include "db/ui/messageboxprompt.h"
#include <QApplication>
#else
#include "db/userprompt.h"
#include <QGuiApplication>
#endif
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

namespace testsupport {

class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The folder of the running test's HOME.
QString homePath();

// A long test runs as parts side by side (TESK_TEST_PART "k/n", set by the
// build's registration): part k runs every n-th of the test's functions in
// their order, from the k-th on. With more parts than functions, part k
// runs the ((k - 1) mod m)-th of the m functions, and the parts that share
// a function share its rows (rowInThisPart). The arguments to run with:
// argv, with this part's functions named when the test was started without
// any argument; none when the part has no function to run.
std::vector<QByteArray> partArguments(const QMetaObject& test, int argc, char** argv);

// What part mine of parts (from 1) runs of a test's functions: their names
// and, where parts share a function's rows, this part's share of them:
// every slices-th row from the slice-th on (from 0).
struct PartShare
{
    QByteArrayList functions;
    int slice = 0;
    int slices = 1;
    bool takesRow(int row) const { return row % slices == slice; }
};
PartShare partShare(int mine, int parts, const QByteArrayList& functions);

// Whether this part runs the row of the current test function with index
// row (in the order its _data function adds them, or any order the test
// deals them in). True where a part has the function alone or the test does
// not run in parts. A function whose rows are shared skips the others.
bool rowInThisPart(int row);

template <class T>
int runTest(int argc, char** argv)
{
    TestHome home;
#ifdef TESK_TEST_WIDGETS
    QApplication app(argc, argv);
    // Widget tests answer real message boxes; a model-level test puts its
    // own RecordingPrompt in front for its lifetime.
    MessageBoxPrompt boxes;
    UserPrompt::install(&boxes);
#else
    // Without a RecordingPrompt of the test, notices go to the log and
    // questions get their default answer.
    QGuiApplication app(argc, argv);
#endif
    T test;
    std::vector<QByteArray> arguments = partArguments(T::staticMetaObject, argc, argv);
    if (arguments.empty())
        return 0;
    std::vector<char*> pointers;
    for (QByteArray& argument : arguments)
        pointers.push_back(argument.data());
    const int result = QTest::qExec(&test, int(pointers.size()), pointers.data());
    UserPrompt::install(nullptr);
    return result;
}

} // namespace testsupport
