/*
 * Declares one QObject test class whose private slots QTest runs as test functions in declaration
 * order, each slot named X_data feeding rows to the slot X. The slots are grouped by the source
 * file that defines them. QTest calls init and cleanup before and after every slot of the class,
 * so they run around the record and merge slots too, not only the person-table ones.
 */
#pragma once
// Persons and athletes: the records, their storage in the person table and
// their merge. One test class over three source files.

#include "testmain.h"

#include "db/gemodb.h"

#include <QObject>
#include <memory>

class TestPerson : public QObject
{
    Q_OBJECT
private slots:
    // Records (test_person.cpp)
    void newRecords();
    void simplifiedSetters();
    void setName_data();
    void setName();
    void fullAndDisplayName();
    void birthDateHelpers();
    void validatePerson_data();
    void validatePerson();
    void validateAthlete_data();
    void validateAthlete();
    void sameAndSimilar_data();
    void sameAndSimilar();
    void keysAreCachesOfTheNames();
    void athleteTestsNeedTheSameClub();
    void equality();
    void roleLetters();
    void clearKeepsBookkeeping();

    // Person table (test_persontable.cpp)
    void init();
    void cleanup();
    void everyFieldRoundTrips();
    void missingAndEarlyBirthDates();
    void insertAlwaysWritesANewRow();
    void updateRefusesRecordsWithoutId();
    void updateReplacesOrCreatesTheRow();
    void failedUpdateKeepsTheEngineReason();
    void quotesInNames();
    void filtersAndRoles();
    void rowMatchesAsTheStatement();
    void orders_data();
    void orders();
    void statementOfTheQuery();
    void getAthleteNeedsExactlyOneRow();
    void removal();
    void upgradeOfOlderLayouts_data();
    void upgradeOfOlderLayouts();
    void createOnAnExistingTableUpgrades();
    void failedUpgradeChangesNothing();
    void shortRowsBeforeTheUpgrade();
    void storedRowsAreFoundAsDuplicates();

    // Merge (test_personmerge.cpp)
    void mergeIntoEmptyRecord();
    void mergeTextField_data();
    void mergeTextField();
    void mergeBirthDate_data();
    void mergeBirthDate();
    void mergeKeepsOwnValueWhenOtherHasNone();
    void mergeGender();
    void mergeRoles();
    void mergeUciId();
    void mergeOfDifferentPersons();
    void mergeWithoutReport();
    void mergeReportEscapesOutsideText();
    void mergeRenewsNameKeys();

private:
    // Held by the class as a whole; none of the record or merge slots uses it or m_dbPath.
    std::unique_ptr<GemoDB> m_db;
    QString m_dbPath;
};
