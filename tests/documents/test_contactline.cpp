/*
 * Checks contactLine for one athlete against rows of street, postcode, city, phone and mail, where
 * the result must be the display name followed by the row's tail. The rows fix how the parts are
 * joined with commas and that a postcode appears only with a city. They also require text to be
 * HTML-escaped, and phone and mail links to percent-encode characters that could close the href or
 * add mail parameters.
 */
#include "testmain.h"

#include "db/athlete.h"
#include "documents/contactline.h"

class TestContactLine : public QObject
{
    Q_OBJECT
private slots:
    void line_data();
    void line();
};

void TestContactLine::line_data()
{
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("tail");
    QTest::newRow("name only") << "" << "" << "" << "" << "" << "";
    QTest::newRow("everything") << "Hallenweg 1" << "12345" << "Halle" << "+49 123 45" << "a@b.de"
                                << ", Hallenweg 1, 12345 Halle, <a  href=\"tel:+49%20123%2045\">+49 123 45</a>, "
                                   "<a  href=\"mailto:a@b.de\">a@b.de</a>";
    // The postcode goes with the city: without a city it is left out.
    QTest::newRow("postcode without city") << "" << "12345" << "" << "" << "" << "";
    // The space before the city stays: a comma and space, then the empty postcode, then a space
    // and the city, just as in the full row's "12345 Halle".
    QTest::newRow("city without postcode") << "" << "" << "Halle" << "" << "" << ",  Halle";
    // Outside text never becomes markup, breaks out of a link or adds
    // recipients or parameters to it.
    QTest::newRow("markup escaped") << "<b>Weg</b>" << "" << "" << "\"><script>" << ""
                                    << ", &lt;b&gt;Weg&lt;/b&gt;, <a  href=\"tel:%22%3E%3Cscript%3E\">"
                                       "&quot;&gt;&lt;script&gt;</a>";
    QTest::newRow("mail with parameters") << "" << "" << "" << "" << "a@b.de?cc=x@y.de&body=z"
                                          << ", <a  href=\"mailto:a@b.de%3Fcc%3Dx@y.de%26body%3Dz\">"
                                             "a@b.de?cc=x@y.de&amp;body=z</a>";
}

void TestContactLine::line()
{
    QFETCH(QString, street);
    QFETCH(QString, postcode);
    QFETCH(QString, city);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, tail);
    Athlete person;
    person.setFirstName(QStringLiteral("Karla"));
    person.setLastName(QStringLiteral("Kontakt"));
    person.street = street;
    person.postcode = postcode;
    person.city = city;
    person.phone = phone;
    person.email = email;
    // The first and last names are fixed, so displayName gives the same prefix in every row; the
    // name-only row expects that prefix with nothing after it.
    QCOMPARE(contactLine(person), person.displayName() + tail);
}

int main(int argc, char** argv) { return testsupport::runTest<TestContactLine>(argc, argv); }
#include "test_contactline.moc"
