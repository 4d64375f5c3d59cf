#pragma once
// One line of HTML naming a person with address, telephone and mail links,
// as the footers of competition documents and the competition editor show
// the organiser's contact. Every value is escaped: names and addresses come
// from exchange files and must not turn into markup.

#include <QString>

class Athlete;

QString contactLine(const Athlete& person);
