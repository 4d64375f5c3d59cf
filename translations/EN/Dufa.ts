<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AddressDB</name>
    <message>
        <source>Anprechpartner:</source>
        <translation>Contact:</translation>
    </message>
    <message>
        <source>Fachwart:</source>
        <translation>Officer:</translation>
    </message>
    <message>
        <source>Str.:</source>
        <translation>Street:</translation>
    </message>
    <message>
        <source>PLZ:</source>
        <translation>Postcode:</translation>
    </message>
    <message>
        <source>Ort:</source>
        <translation>Town:</translation>
    </message>
    <message>
        <source>Tel.:</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Fax.:</source>
        <translation>Fax:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Email:</translation>
    </message>
    <message>
        <source>Starter</source>
        <translation>Starter</translation>
    </message>
    <message>
        <source>Nachname:</source>
        <translation>Last name:</translation>
    </message>
    <message>
        <source>Vorname:</source>
        <translation>First name:</translation>
    </message>
    <message>
        <source>geboren:</source>
        <translation>born:</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>w</source>
        <translation>f</translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Athlete</translation>
    </message>
    <message>
        <source>Jahrgang</source>
        <translation>Year of birth</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
    <message>
        <source>Dem Verein sind noch Sportler zugeordnet!</source>
        <translation>Athletes are still assigned to this club!</translation>
    </message>
    <message>
        <source>Dem Verein sind noch Spielstätten zugeordnet: %1</source>
        <translation>Venues are still assigned to this club: %1</translation>
    </message>
    <message>
        <source>Der Verein wird noch in diesen Wettbewerben genannt: %1</source>
        <translation>These competitions still name this club: %1</translation>
    </message>
</context>
<context>
    <name>AddressImport</name>
    <message>
        <source>keinen Verein gefunden</source>
        <translation>no club found</translation>
    </message>
    <message>
        <source>Die Datei '%1' konnte nicht geöffnet werden.</source>
        <translation>The file '%1' could not be opened.</translation>
    </message>
    <message>
        <source>Der Import wurde abgebrochen, da keine Zuordnung der Spalten gewählt wurde.</source>
        <translation>The import was cancelled because no column assignment was chosen.</translation>
    </message>
    <message>
        <source>Zuordnung des Vereins fehlgeschlagen.</source>
        <translation>Assignment of the club failed.</translation>
    </message>
    <message>
        <source>Zuordnung der Sportler fehlgeschlagen.</source>
        <translation>Assignment of the athletes failed.</translation>
    </message>
    <message>
        <source>unbekannter Verein</source>
        <translation>unknown club</translation>
    </message>
    <message>
        <source>Die Datei enthält nicht das erwartete Datenformat.</source>
        <translation>The file does not contain the expected data format.</translation>
    </message>
    <message>
        <source>file couldn't be opened</source>
        <translation>file couldn't be opened</translation>
    </message>
    <message>
        <source>Geschlecht</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Sportart</source>
        <translation>Discipline</translation>
    </message>
    <message>
        <source>Spielklasse</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Athlete</translation>
    </message>
    <message>
        <source>Kommissär</source>
        <translation>Commissaire</translation>
    </message>
    <message>
        <source>Verantwortlicher</source>
        <translation>Responsible person</translation>
    </message>
    <message>
        <source>Fachwart</source>
        <translation>Contact person</translation>
    </message>
    <message>
        <source>Notfall Kontakt</source>
        <translation>Emergency contact</translation>
    </message>
    <message>
        <source>&lt;b&gt;Vorgabewerte&lt;/b&gt; (falls nicht in den Daten enhalten)</source>
        <translation>&lt;b&gt;Default values&lt;/b&gt; (if not contained in the data)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Stammdaten&lt;/b&gt; neue Werte übernehmen</source>
        <translation>&lt;b&gt;Master data&lt;/b&gt;: take over new values</translation>
    </message>
    <message>
        <source>keine Personen gefunden</source>
        <translation>no persons found</translation>
    </message>
    <message>
        <source>Aus dem Ergebnisdienst &lt;b&gt;%1&lt;/b&gt; werden die Vereine und ihre Ansprechpartner importiert.</source>
        <translation>The clubs and their contact persons are imported from the results service &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Die Daten des Ergebnisdienstes enthalten keine Nation.&lt;br&gt;Bitte wählen Sie die &lt;b&gt;Nation ALLER Vereine&lt;/b&gt;:</source>
        <translation>The results service's data contain no nation.&lt;br&gt;Please choose the &lt;b&gt;nation of ALL clubs&lt;/b&gt;:</translation>
    </message>
    <message>
        <source>Sollen noch &lt;b&gt;zusätzliche Daten&lt;/b&gt; importiert werden?</source>
        <translation>Should &lt;b&gt;additional data&lt;/b&gt; be imported as well?</translation>
    </message>
    <message>
        <source>weitere Vereine einer Liga/Turnier</source>
        <translation>further clubs of a league/tournament</translation>
    </message>
</context>
<context>
    <name>AddressImportEngine</name>
    <message>
        <source>Das Format wird nicht unterstützt!</source>
        <translation>The format is not supported!</translation>
    </message>
    <message>
        <source>Der Verein &lt;b&gt;%1&lt;/b&gt; konnte nicht gespeichert werden!</source>
        <translation>The club &lt;b&gt;%1&lt;/b&gt; could not be saved!</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Vereine übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Vereine ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; clubs imported&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; clubs ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Sportler übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Sportler ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; athletes imported&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; athletes ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 fehlerhafte&lt;/b&gt; Sportler ignoriert&lt;br&gt;</source>
        <translation>&lt;b&gt;%1 faulty&lt;/b&gt; athletes ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>Die aktuelle Meldung enthäl &lt;b&gt;tÄnderungen&lt;/b&gt; in den Vereinsdaten:&lt;p&gt;%1&lt;p&gt;Sollen die neuen Daten übernommen werden?</source>
        <translation>The current entry contains &lt;b&gt;changes&lt;/b&gt; to the club data:&lt;p&gt;%1&lt;p&gt;Should the new data be taken over?</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Nationen übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Nationen ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; nations imported&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; nations ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Verbände übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Verbände ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; federations imported&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; federations ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>Die Sportlerdaten für&lt;br&gt;%1&lt;br&gt;sind nicht vollständig!</source>
        <translation>The athlete data for&lt;br&gt;%1&lt;br&gt;are incomplete!</translation>
    </message>
    <message>
        <source>Die Datenbank kann nicht geändert werden:&lt;br&gt;%1</source>
        <translation>The database cannot be changed:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;Der Import wurde abgebrochen&lt;/b&gt;, die Datenbank ist unverändert.&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;The import was cancelled&lt;/b&gt;, the database is unchanged.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;keine Teams&lt;/b&gt; gefunden</source>
        <translation>&lt;br&gt;&lt;b&gt;no teams&lt;/b&gt; found</translation>
    </message>
    <message>
        <source>Das Team &lt;b&gt;%1&lt;/b&gt; konnte nicht gespeichert werden!&lt;br&gt;%2</source>
        <translation>The team &lt;b&gt;%1&lt;/b&gt; could not be saved!&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Teams übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Teams ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; teams taken over&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; teams ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 nicht gespeicherte&lt;/b&gt; Teams ignoriert&lt;br&gt;</source>
        <translation>&lt;b&gt;%1 unsaved&lt;/b&gt; teams ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 Teams&lt;/b&gt; mit nicht gespeicherten Sportlern ignoriert&lt;br&gt;</source>
        <translation>&lt;b&gt;%1 teams&lt;/b&gt; with unsaved athletes ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;keine Spielstätten&lt;/b&gt; gefunden</source>
        <translation>&lt;br&gt;&lt;b&gt;no venues&lt;/b&gt; found</translation>
    </message>
    <message>
        <source>Die Spielstätte &lt;b&gt;%1&lt;/b&gt; konnte nicht gespeichert werden!&lt;br&gt;%2</source>
        <translation>The venue &lt;b&gt;%1&lt;/b&gt; could not be saved!&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Spielstätten übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Spielstätten ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; venues taken over&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; venues ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1 nicht gespeicherte&lt;/b&gt; Spielstätten ignoriert&lt;br&gt;</source>
        <translation>&lt;b&gt;%1 unsaved&lt;/b&gt; venues ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;%1 neue&lt;/b&gt; Spielklassen übernommen&lt;br&gt;&lt;b&gt;%2 identische&lt;/b&gt; Spielklassen ignoriert&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;%1 new&lt;/b&gt; divisions taken over&lt;br&gt;&lt;b&gt;%2 identical&lt;/b&gt; divisions ignored&lt;br&gt;</translation>
    </message>
    <message>
        <source>Der Sportler &lt;b&gt;%1&lt;/b&gt; konnte nicht gespeichert werden!</source>
        <translation>The athlete &lt;b&gt;%1&lt;/b&gt; could not be saved!</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;Der Import wurde abgebrochen&lt;/b&gt;, nur die in den Editoren schon gespeicherten Daten bleiben erhalten.&lt;br&gt;</source>
        <translation>&lt;br&gt;&lt;b&gt;The import was cancelled&lt;/b&gt;, only the data already saved in the editors are kept.&lt;br&gt;</translation>
    </message>
    <message>
        <source>Der Verein &lt;b&gt;%1&lt;/b&gt; konnte nicht gespeichert werden!&lt;br&gt;%2</source>
        <translation>The club &lt;b&gt;%1&lt;/b&gt; could not be saved!&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>Der Sportler &lt;b&gt;%1&lt;/b&gt; konnte nicht gespeichert werden!&lt;br&gt;%2</source>
        <translation>The athlete &lt;b&gt;%1&lt;/b&gt; could not be saved!&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>kein Name</source>
        <translation>no name</translation>
    </message>
    <message>
        <source>unbekannte Disziplin</source>
        <translation>unknown discipline</translation>
    </message>
    <message>
        <source>keine Altersklasse</source>
        <translation>no age class</translation>
    </message>
    <message>
        <source>keine Spieler</source>
        <translation>no players</translation>
    </message>
    <message>
        <source>zu wenige Spieler (%1 statt %2)</source>
        <translation>too few players (%1 instead of %2)</translation>
    </message>
    <message>
        <source>zu viele Spieler (%1 statt höchstens %2)</source>
        <translation>too many players (%1 instead of at most %2)</translation>
    </message>
    <message>
        <source>ein Spieler ist doppelt genannt</source>
        <translation>a player is named twice</translation>
    </message>
    <message>
        <source>Ersatzspieler doppelt, zu viele oder auch Stammspieler</source>
        <translation>substitutes named twice, too many or also regular players</translation>
    </message>
    <message>
        <source>Team ohne Namen (%1)</source>
        <translation>team without name (%1)</translation>
    </message>
    <message>
        <source>geb. %1</source>
        <translation>born %1</translation>
    </message>
    <message>
        <source>UCI-ID %1</source>
        <translation>UCI ID %1</translation>
    </message>
    <message>
        <source>Sportler ohne Namen</source>
        <translation>athlete without name</translation>
    </message>
    <message>
        <source>Sportler ohne Namen (%1)</source>
        <translation>athlete without name (%1)</translation>
    </message>
    <message>
        <source>Team ohne Namen (%1. Team der Meldung, %2)</source>
        <translation>team without name (team %1 of the entry, %2)</translation>
    </message>
    <message>
        <source>Team ohne Namen (%1. Team der Meldung)</source>
        <translation>team without name (team %1 of the entry)</translation>
    </message>
</context>
<context>
    <name>ApplicationWindow</name>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Verbinden...</source>
        <translation>Connect...</translation>
    </message>
    <message>
        <source>Vergleichen...</source>
        <translation>Compare...</translation>
    </message>
    <message>
        <source>Schützen...</source>
        <translation>Protect...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Schrift</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Vordergrund</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Tastenbelegung</source>
        <translation>Key assignment</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Namen Format</source>
        <translation>Name format</translation>
    </message>
    <message>
        <source>Dezimal Trennzeichen</source>
        <translation>Decimal separator</translation>
    </message>
    <message>
        <source>,  (Komma)</source>
        <translation>,  (comma)</translation>
    </message>
    <message>
        <source>.  (Punkt)</source>
        <translation>.  (point)</translation>
    </message>
    <message>
        <source>Startgemeinschaften ...</source>
        <translation>Combined clubs ...</translation>
    </message>
    <message>
        <source>Mannschaften U13/U11</source>
        <translation>Teams U13/U11</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Jury</source>
        <translation>Jury</translation>
    </message>
    <message>
        <source>aktuelle Übung</source>
        <translation>current exercise</translation>
    </message>
    <message>
        <source>Ende Signal</source>
        <translation>End signal</translation>
    </message>
    <message>
        <source>Netzwerkwarnungen</source>
        <translation>Network warnings</translation>
    </message>
    <message>
        <source>Aktualisierung</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Stammverein</source>
        <translation>Home club</translation>
    </message>
    <message>
        <source>Internetzugriff</source>
        <translation>Internet access</translation>
    </message>
    <message>
        <source>Windows Bugfix</source>
        <translation>Windows bug fix</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Formulare</source>
        <translation>Forms</translation>
    </message>
    <message>
        <source>alle WB prüfen</source>
        <translation>check all scoring sheets</translation>
    </message>
    <message>
        <source>Teams melden</source>
        <translation>Enter teams</translation>
    </message>
    <message>
        <source>Netzwerk rücksetzen</source>
        <translation>Reset network</translation>
    </message>
    <message>
        <source>InternetAdapter</source>
        <translation>Internet adapter</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Korrigieren</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>WB Senden</source>
        <translation>Send scoring sheet</translation>
    </message>
    <message>
        <source>Sync Dialog</source>
        <translation>Sync dialog</translation>
    </message>
    <message>
        <source>über %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>überTesk</source>
        <translation>About Tesk</translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation>Tutorials</translation>
    </message>
    <message>
        <source>Tooltipps</source>
        <translation>Tooltips</translation>
    </message>
    <message>
        <source>Wenn Sie die &lt;b&gt;online-Hilfe&lt;/b&gt; oder die &lt;b&gt;Reglementtexte&lt;/b&gt; geöffnet haben, kann es etwas dauern, bis die Dokumente gelesen werden.</source>
        <translation>If the &lt;b&gt;online help&lt;/b&gt; or the &lt;b&gt;rulebook texts&lt;/b&gt; are open, it may take a moment until the documents are read again.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Bitte schliessen Sie die Fenster&lt;/b&gt; mit bearbeiteten Daten.</source>
        <translation>&lt;b&gt;Please close the windows&lt;/b&gt; with edited data.</translation>
    </message>
    <message>
        <source>Programm Version</source>
        <translation>Program version</translation>
    </message>
    <message>
        <source>Bug-Reports bitte an</source>
        <translation>Please send bug reports to</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>Möchten Sie diese Einstellung in Zukunft immer verwenden?</source>
        <translation>Do you want to use this setting from now on?</translation>
    </message>
    <message>
        <source>Toucheingabe</source>
        <translation>Touch input</translation>
    </message>
    <message>
        <source>Ihr PC verfügt über einen Touchbildschirm.&lt;br&gt;&lt;br&gt; Jedoch konnte das benötigte plugin für die &lt;b&gt;virturelle Tastatur nicht gefunden&lt;/b&gt; werden!&lt;br&gt;Entweder die &lt;b&gt;Installation war unvollständig&lt;/b&gt;, oder auf dem PC befindet sich noch eine &lt;b&gt;andere QT Installation&lt;/b&gt; (die irrtümlicher Weise verwendet wird).&lt;br&gt;&lt;br&gt;Die Toucheingabe ist somit leider nicht möglich.</source>
        <translation>Your PC has a touch screen.&lt;br&gt;&lt;br&gt; However the plugin needed for the &lt;b&gt;virtual keyboard could not be found&lt;/b&gt;!&lt;br&gt;Either the &lt;b&gt;installation is incomplete&lt;/b&gt;, or there is &lt;b&gt;another Qt installation&lt;/b&gt; on the PC (which is used by mistake).&lt;br&gt;&lt;br&gt;Touch input is therefore not possible.</translation>
    </message>
    <message>
        <source>Die gewählte Sprache wird nur in der geöffneten Datenbank gespeichert: &lt;b&gt;eine andere oder neue Datenbank kennt sie beim nächsten Start nicht&lt;/b&gt;.</source>
        <translation>The chosen language is stored in the open database only: &lt;b&gt;another or a new database will not know it at the next start&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Bis zum Ende des Programms wird die &lt;b&gt;Standard Datenbank&lt;/b&gt; verwendet, aber &lt;b&gt;beim nächsten Start ist diese Wahl nicht mehr bekannt&lt;/b&gt;.</source>
        <translation>The &lt;b&gt;standard database&lt;/b&gt; is used until the program ends, but &lt;b&gt;this choice will not be known at the next start&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Bis zum Ende des Programms wird die alternative Datenbank&lt;br&gt;'%1'&lt;br&gt;verwendet, aber &lt;b&gt;beim nächsten Start ist diese Wahl nicht mehr bekannt&lt;/b&gt;.</source>
        <translation>The alternative database&lt;br&gt;'%1'&lt;br&gt;is used until the program ends, but &lt;b&gt;this choice will not be known at the next start&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hinweis:&lt;p&gt;Sie verwenden die &lt;b&gt;alternative Datenbank&lt;/b&gt;&lt;br&gt;'%1'</source>
        <translation>Note:&lt;p&gt;You are using the &lt;b&gt;alternative database&lt;/b&gt;&lt;br&gt;'%1'</translation>
    </message>
    <message>
        <source>Die &lt;b&gt;alternative Datenbank&lt;/b&gt;&lt;br&gt;'%1'&lt;br&gt;wurde nicht gefunden.&lt;p&gt;Es wird die &lt;b&gt;Standard Datenbank&lt;/b&gt; verwendet.</source>
        <translation>The &lt;b&gt;alternative database&lt;/b&gt;&lt;br&gt;'%1'&lt;br&gt;was not found.&lt;p&gt;The &lt;b&gt;standard database&lt;/b&gt; is used.</translation>
    </message>
    <message>
        <source>Bei der &lt;b&gt; Übernahme &lt;/b&gt;der Daten Ihrer bisherigen Installation ist ein &lt;b&gt;Problem&lt;/b&gt; aufgetreten!&lt;br&gt;Die Daten konnten nicht von: &lt;b&gt;'%1'&lt;/b&gt; übernommen werden.&lt;p&gt;Bitte setzen Sie sich mit dem Hersteller in Verbindung </source>
        <translation>A &lt;b&gt;problem&lt;/b&gt; occurred while &lt;b&gt;taking over&lt;/b&gt; the data of your previous installation!&lt;br&gt;The data could not be taken over from: &lt;b&gt;'%1'&lt;/b&gt;.&lt;p&gt;Please contact the maker </translation>
    </message>
    <message>
        <source>Wechsel der Datenbank nicht möglich!&lt;p&gt;Schließen Sie alle offenen Dialoge und führen danach den Datenbankwechsel aus.</source>
        <translation>The database cannot be switched now!&lt;p&gt;Close all open dialogs and then switch the database.</translation>
    </message>
    <message>
        <source>Die Datei &lt;b&gt;'%1'&lt;/b&gt; existiert nicht.</source>
        <translation>The file &lt;b&gt;'%1'&lt;/b&gt; does not exist.</translation>
    </message>
    <message>
        <source>Datenbank öffnen</source>
        <translation>Open database</translation>
    </message>
    <message>
        <source>Datenbank (*.ldb)</source>
        <translation>Database (*.ldb)</translation>
    </message>
    <message>
        <source>Sie haben keine Datei ausgewählt.&lt;p&gt;Wollen Sie auf die &lt;b&gt;Standard Datenbank&lt;/b&gt; wechseln?</source>
        <translation>You have not chosen a file.&lt;p&gt;Do you want to switch to the &lt;b&gt;standard database&lt;/b&gt;?</translation>
    </message>
    <message>
        <source>Die angegebenen Datei kann nicht verwendet werden!&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>The given file cannot be used!&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Wie wollen Sie die Datenbank verwenden?&lt;ul&gt;&lt;li&gt;&lt;b&gt;Alternative Datenbank:&lt;/b&gt;&lt;br&gt;Die Datenbank wird anstelle der Standard Datenbank verwendet.&lt;br&gt;Die alternative Datenbank sollte sich &lt;b&gt;niemals auf einem Wechseldatenträger&lt;/b&gt; befinden!&lt;br&gt;&lt;/li&gt;&lt;li&gt;&lt;b&gt;Standard Datenbank:&lt;/b&gt;&lt;br&gt;Die Standard Datenbank wird ersetzt. Dabei werden &lt;b&gt;die derzeitigen Daten überschrieben!&lt;/b&gt;&lt;br&gt;(z.B. Einspielen Datensicherung oder Export)&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>How do you want to use the database?&lt;ul&gt;&lt;li&gt;&lt;b&gt;Alternative database:&lt;/b&gt;&lt;br&gt;The database is used instead of the standard database.&lt;br&gt;The alternative database should &lt;b&gt;never be on a removable drive&lt;/b&gt;!&lt;br&gt;&lt;/li&gt;&lt;li&gt;&lt;b&gt;Standard database:&lt;/b&gt;&lt;br&gt;The standard database is replaced. &lt;b&gt;The current data are overwritten!&lt;/b&gt;&lt;br&gt;(e.g. restoring a backup or an export)&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>alternativ</source>
        <translation>alternative</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Die Datei '%1' existiert nicht.&lt;p&gt;&lt;b&gt;Soll sie neu angelegt und verwendet werden?&lt;/b&gt;</source>
        <translation>The file '%1' does not exist.&lt;p&gt;&lt;b&gt;Shall it be created and used?&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Die Datei '%1' kann nicht angelegt werden!&lt;br&gt;&lt;b&gt;%2&lt;/b&gt;</source>
        <translation>The file '%1' cannot be created!&lt;br&gt;&lt;b&gt;%2&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Die gewählte Datei ist die &lt;b&gt;Standard Datenbank&lt;/b&gt; selbst.&lt;br&gt;Sie kann nicht durch sich selbst ersetzt werden.</source>
        <translation>The chosen file is the &lt;b&gt;standard database&lt;/b&gt; itself.&lt;br&gt;It cannot be replaced by itself.</translation>
    </message>
    <message>
        <source>Die Datei konnte &lt;b&gt;nicht&lt;/b&gt; als Standard Datenbank übernommen werden!&lt;br&gt;Die bisherigen Daten bleiben unverändert.</source>
        <translation>The file could &lt;b&gt;not&lt;/b&gt; be taken over as the standard database!&lt;br&gt;The previous data stay unchanged.</translation>
    </message>
    <message>
        <source>Olvin-Qt Datenbank</source>
        <translation>Olvin-Qt database</translation>
    </message>
    <message>
        <source>Die Sicherung ist fehlgeschlagen!&lt;br&gt;&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>The backup failed!&lt;br&gt;&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Die Datenbank kann nicht auf sich selbst kopiert werden.</source>
        <translation>The database cannot be copied onto itself.</translation>
    </message>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Standard Datenbank ersetzen</source>
        <translation>Replacing the standard database</translation>
    </message>
    <message>
        <source>Die gewählte Datei wird als Standard Datenbank übernommen.</source>
        <translation>The chosen file becomes the standard database.</translation>
    </message>
    <message>
        <source>Die Datei wurde während des Kopierens verändert.</source>
        <translation>The file was changed while it was copied.</translation>
    </message>
    <message>
        <source>Die Datei wurde seit ihrer Prüfung verändert, oder ein anderes Programm verwendet sie gerade. Öffnen Sie sie noch einmal.</source>
        <translation>The file was changed since it was checked, or another program is using it. Open it again.</translation>
    </message>
    <message>
        <source>Das Ersetzen der &lt;b&gt;Standard Datenbank&lt;/b&gt; wurde abgebrochen.&lt;br&gt;Die bisherigen Daten bleiben unverändert.</source>
        <translation>Replacing the &lt;b&gt;standard database&lt;/b&gt; was cancelled.&lt;br&gt;The previous data stay unchanged.</translation>
    </message>
</context>
<context>
    <name>Athlete</name>
    <message>
        <source>Das Datenfeld &lt;b&gt;Sportler&lt;/b&gt; wurde verallgemeinert und wird als &lt;b&gt;Personen&lt;/b&gt; auch für Kommissäre und Verantwortliche genutzt.&lt;p&gt;Alle bisher gespeicherten Personen werden jetzt als &lt;b&gt;Sportler&lt;/b&gt; gekennzeichnet.&lt;p&gt;Bitte ergänzen Sie selbständig die Kennzeichnung als Kommissär und/oder Verantworlicher.&lt;br&gt;Weitere Hinweise finden Sie in der Hilfe.</source>
        <translation>The data field &lt;b&gt;athlete&lt;/b&gt; has been generalised and now serves as &lt;b&gt;persons&lt;/b&gt; for commissaires and responsible persons as well.&lt;p&gt;All persons stored so far are now marked as &lt;b&gt;athletes&lt;/b&gt;.&lt;p&gt;Please add the marks for commissaires and/or responsible persons yourself.&lt;br&gt;You find more hints in the help.</translation>
    </message>
    <message>
        <source>Datenbank aktualisieren</source>
        <translation>Updating the database</translation>
    </message>
    <message>
        <source>Die Datei einer früheren Version des Programms wird für diese Version ergänzt.</source>
        <translation>The file of an earlier version of the program is completed for this version.</translation>
    </message>
    <message>
        <source>Die Aktualisierung der Datei für diese Version des Programms wurde abgebrochen; die Datei ist unverändert.</source>
        <translation>Updating the file for this version of the program was cancelled; the file is unchanged.</translation>
    </message>
    <message>
        <source>Eigenschaften:</source>
        <translation>Attributes:</translation>
    </message>
</context>
<context>
    <name>BatchTaking</name>
    <message>
        <source>Geöffnete Fenster</source>
        <translation>Open windows</translation>
    </message>
    <message>
        <source>Die geöffneten Fenster übernehmen die Änderungen.</source>
        <translation>The open windows are taking in the changes.</translation>
    </message>
</context>
<context>
    <name>ChosenFile</name>
    <message>
        <source>„%1“ ist ein Ordner, keine Datei. Bitte wählen Sie eine Datei.</source>
        <translation>“%1” is a folder, not a file. Please choose a file.</translation>
    </message>
    <message>
        <source>„%1“ ist keine gespeicherte Datei, sondern eine benannte Pipe, die erst Daten liefert, wenn ein anderes Programm hineinschreibt. Sie wird nicht gelesen; bitte wählen Sie eine gespeicherte Datei.</source>
        <translation>“%1” is not a stored file but a named pipe, which delivers data only once another program writes into it. It is not read; please choose a stored file.</translation>
    </message>
    <message>
        <source>„%1“ ist keine gespeicherte Datei, sondern ein Gerät. Es wird nicht gelesen; bitte wählen Sie eine gespeicherte Datei.</source>
        <translation>“%1” is not a stored file but a device. It is not read; please choose a stored file.</translation>
    </message>
    <message>
        <source>„%1“ ist keine gespeicherte Datei. Sie wird nicht gelesen; bitte wählen Sie eine gespeicherte Datei.</source>
        <translation>“%1” is not a stored file. It is not read; please choose a stored file.</translation>
    </message>
</context>
<context>
    <name>Club</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Verband:</source>
        <translation>Federation:</translation>
    </message>
    <message>
        <source>Nation:</source>
        <translation>Nation:</translation>
    </message>
    <message>
        <source>Nummer:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>&lt;b&gt;Logo&lt;/b&gt; ist geändert</source>
        <translation>&lt;b&gt;Logo&lt;/b&gt; has changed</translation>
    </message>
    <message>
        <source>Kontakt:</source>
        <translation>Contact:</translation>
    </message>
</context>
<context>
    <name>CopyName</name>
    <message>
        <source>Kopie: </source>
        <translation>Copy: </translation>
    </message>
</context>
<context>
    <name>CurlWireReply</name>
    <message>
        <source>Die Anfrage an %1 enthält einen Zeilenumbruch in einem Kopffeld und wurde nicht gesendet.</source>
        <translation>The request to %1 holds a line break in a header field and was not sent.</translation>
    </message>
    <message>
        <source>Die Anfrage an %1 konnte nicht gestartet werden.</source>
        <translation>The request to %1 could not be started.</translation>
    </message>
    <message>
        <source>%1 antwortete mit einer Umleitung ohne Ziel (%2); die Antwort wurde verworfen.</source>
        <translation>%1 answered with a redirect without a target (%2); the answer was discarded.</translation>
    </message>
    <message>
        <source>%1 leitet auf %2 um; der Umleitung wurde nicht gefolgt.</source>
        <translation>%1 redirects to %2; the redirect was not followed.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist unvollständig (die Verbindung endete ohne den Abschluss der Verschlüsselung) und wurde verworfen.</source>
        <translation>The answer from %1 is incomplete (the connection ended without the end of its encryption) and was discarded.</translation>
    </message>
    <message>
        <source>%1 verlangt eine Anmeldung.</source>
        <translation>%1 requires authentication.</translation>
    </message>
    <message>
        <source>Der Proxy verlangt eine Anmeldung.</source>
        <translation>The proxy requires authentication.</translation>
    </message>
    <message>
        <source>Der Proxy hat die Verbindung zu %1 abgelehnt (Antwort %2).</source>
        <translation>The proxy refused the connection to %1 (answer %2).</translation>
    </message>
    <message>
        <source>Die Antwort von %1 nennt verschiedene Längen und wurde verworfen.</source>
        <translation>The answer from %1 states different lengths and was discarded.</translation>
    </message>
    <message>
        <source>Der Kopf der Antwort von %1 ist fehlerhaft oder zu lang; sie wurde verworfen.</source>
        <translation>The head of the answer from %1 is malformed or too long; it was discarded.</translation>
    </message>
    <message>
        <source>Die Stückelung der Antwort von %1 ist fehlerhaft; sie wurde verworfen.</source>
        <translation>The chunks of the answer from %1 are malformed; it was discarded.</translation>
    </message>
    <message>
        <source>%1 hat die Verbindung beendet, ohne vollständig zu antworten.</source>
        <translation>%1 closed the connection without a complete answer.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist unvollständig und wurde verworfen.</source>
        <translation>The answer from %1 is incomplete and was discarded.</translation>
    </message>
    <message>
        <source>%1 leitet zu oft weiter (zuletzt auf %2); die Anfrage wurde abgebrochen.</source>
        <translation>%1 redirects too often (last to %2); the request was cancelled.</translation>
    </message>
    <message>
        <source>%1 leitet auf die ungesicherte Adresse %2 um; der Umleitung wurde nicht gefolgt.</source>
        <translation>%1 redirects to the unsecured address %2; the redirect was not followed.</translation>
    </message>
    <message>
        <source>Der Proxy für %1 wurde nicht gefunden.</source>
        <translation>The proxy for %1 was not found.</translation>
    </message>
    <message>
        <source>Keine Verbindung zu %1 möglich.</source>
        <translation>No connection to %1 possible.</translation>
    </message>
    <message>
        <source>%1 antwortet nicht rechtzeitig.</source>
        <translation>%1 does not answer in time.</translation>
    </message>
    <message>
        <source>Die Übertragung wurde abgebrochen.</source>
        <translation>The transfer was cancelled.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist in einer Übertragungskodierung gesendet, die nicht gelesen wird; sie wurde verworfen.</source>
        <translation>The answer from %1 was sent in a transfer coding that is not read; it was discarded.</translation>
    </message>
    <message>
        <source>%1 antwortete „nicht geändert“ (304), ohne dass danach gefragt wurde; die Antwort wurde verworfen.</source>
        <translation>%1 answered “not modified” (304) although nothing of the kind was asked; the answer was discarded.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist keine HTTP-Antwort; sie wurde verworfen.</source>
        <translation>The answer from %1 is no HTTP answer; it was discarded.</translation>
    </message>
    <message>
        <source>Der Proxy %1 für %2 wurde nicht gefunden.</source>
        <translation>The proxy %1 for %2 was not found.</translation>
    </message>
    <message>
        <source>Keine Verbindung zum Proxy %1 möglich (für %2).</source>
        <translation>No connection to the proxy %1 possible (for %2).</translation>
    </message>
    <message>
        <source>Der Proxy %1 verlangt eine Anmeldung; seine Adresse nennt keinen Benutzer und kein Passwort.</source>
        <translation>The proxy %1 requires authentication; its address names no user and no password.</translation>
    </message>
    <message>
        <source>Der Proxy %1 hat die Anmeldung abgelehnt: Benutzer oder Passwort in seiner Adresse stimmen nicht.</source>
        <translation>The proxy %1 refused the login: the user or the password in its address is wrong.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 kündigt eine zu große Länge an und wurde verworfen.</source>
        <translation>The answer from %1 announces a length that is too large and was discarded.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 nennt eine ungültige Länge und wurde verworfen.</source>
        <translation>The answer from %1 states an invalid length and was discarded.</translation>
    </message>
    <message>
        <source>Der Name des Proxys %1 (für %2) wurde in %3 Sekunden nicht aufgelöst; die Anfrage wurde abgebrochen.</source>
        <translation>The name of the proxy %1 (for %2) was not resolved within %3 seconds; the request was cancelled.</translation>
    </message>
    <message>
        <source>Der Proxy %1 (für %2) hat die Verbindung in %3 Sekunden nicht angenommen; die Anfrage wurde abgebrochen.</source>
        <translation>The proxy %1 (for %2) did not accept the connection within %3 seconds; the request was cancelled.</translation>
    </message>
    <message>
        <source>Der Proxy %1 hat %3 Sekunden lang nichts gesendet (Anfrage an %2); die Anfrage wurde abgebrochen.</source>
        <translation>The proxy %1 sent nothing for %3 seconds (request to %2); the request was cancelled.</translation>
    </message>
    <message>
        <source>Die HTTP/2-Verbindung zu %1 ist gestört; die Antwort wurde verworfen.</source>
        <translation>The HTTP/2 connection to %1 is disturbed; the answer was discarded.</translation>
    </message>
    <message>
        <source>Die HTTP/2-Antwort von %1 verstößt gegen das Protokoll (etwa ein dort nicht erlaubtes Feld, ein Protokollwechsel (101) oder eine Länge, die nicht stimmt); sie wurde verworfen.</source>
        <translation>The HTTP/2 answer from %1 violates the protocol (such as a field not allowed there, a protocol switch (101) or a length that does not match); it was discarded.</translation>
    </message>
    <message>
        <source>%1 hat die HTTP/2-Antwort abgebrochen (%2); sie wurde verworfen.</source>
        <translation>%1 broke off the HTTP/2 answer (%2); it was discarded.</translation>
    </message>
    <message>
        <source>Der Server %1 meldet einen Fehler (HTTP-Status %2).</source>
        <translation>The server %1 reports an error (HTTP status %2).</translation>
    </message>
    <message>
        <source>Der Proxy %1 hat die Verbindung zu %2 abgelehnt (Antwort %3).</source>
        <translation>The proxy %1 refused the connection to %2 (answer %3).</translation>
    </message>
    <message>
        <source>Der Proxy %1 hat die Verbindung beendet, bevor er den Tunnel zu %2 geöffnet hat.</source>
        <translation>The proxy %1 ended the connection before it opened the tunnel to %2.</translation>
    </message>
    <message>
        <source>Bitte die Proxy-Einstellungen (http_proxy, https_proxy) prüfen oder den Verwalter des Netzes fragen.</source>
        <translation>Please check the proxy settings (http_proxy, https_proxy) or ask the network's administrator.</translation>
    </message>
    <message>
        <source>Die Übertragung mit %1 ist fehlgeschlagen.</source>
        <translation>The transfer with %1 failed.</translation>
    </message>
    <message>
        <source>Bitte die Internetverbindung prüfen und es später noch einmal versuchen.</source>
        <translation>Please check the internet connection and try again later.</translation>
    </message>
    <message>
        <source>Bitte später noch einmal versuchen; bleibt der Fehler, bitte den Verwalter des Netzes fragen (eine Firewall oder ein Virenscanner kann die sichere Verbindung stören).</source>
        <translation>Please try again later; if the error persists, please ask the network administrator (a firewall or a virus scanner can interfere with the secure connection).</translation>
    </message>
    <message>
        <source>Bitte später noch einmal versuchen.</source>
        <translation>Please try again later.</translation>
    </message>
    <message>
        <source>Bitte prüfen, ob Datum und Uhrzeit dieses Rechners stimmen; bleibt der Fehler, bitte den Verwalter des Netzes fragen (ein Proxy oder Virenscanner, der sichere Verbindungen prüft, kann ein eigenes Zertifikat vorlegen).</source>
        <translation>Please check that this computer's date and time are right; if the error persists, please ask the network administrator (a proxy or virus scanner that inspects secure connections can present a certificate of its own).</translation>
    </message>
    <message>
        <source>Der Server %1 wurde nicht gefunden.</source>
        <translation>The server %1 was not found.</translation>
    </message>
    <message>
        <source>Bitte die Internetverbindung und die Adresse prüfen.</source>
        <translation>Please check the internet connection and the address.</translation>
    </message>
    <message>
        <source>%1 hat die Anfrage abgelehnt (HTTP-Status %2).</source>
        <translation>%1 refused the request (HTTP status %2).</translation>
    </message>
    <message>
        <source>Die sichere Verbindung zu %1 kam nicht zustande: sein Zertifikat ist nicht vertrauenswürdig oder gehört nicht zu dieser Adresse.</source>
        <translation>The secure connection to %1 could not be established: its certificate is not trusted or does not belong to this address.</translation>
    </message>
    <message>
        <source>Die sichere Verbindung (TLS) zu %1 kam nicht zustande.</source>
        <translation>The secure connection (TLS) to %1 could not be established.</translation>
    </message>
    <message>
        <source>Die sichere Verbindung (TLS) zu %1 kam in %2 Sekunden nicht zustande: der Proxy %3 hat den Tunnel geöffnet, der Server den Schlüsselaustausch aber nicht beendet.</source>
        <translation>The secure connection (TLS) to %1 was not established within %2 seconds: the proxy %3 opened the tunnel, but the server did not complete the handshake.</translation>
    </message>
    <message>
        <source>Der Name des Servers %1 wurde in %2 Sekunden nicht aufgelöst.</source>
        <translation>The name of the server %1 was not resolved within %2 seconds.</translation>
    </message>
    <message>
        <source>Keine Verbindung zu %1: der Server hat die Verbindung in %2 Sekunden nicht angenommen.</source>
        <translation>No connection to %1: the server did not accept the connection within %2 seconds.</translation>
    </message>
    <message>
        <source>Die sichere Verbindung (TLS) zu %1 kam in %2 Sekunden nicht zustande: der Server hat die Verbindung angenommen, den Schlüsselaustausch aber nicht beendet.</source>
        <translation>The secure connection (TLS) to %1 was not established within %2 seconds: the server accepted the connection but did not complete the handshake.</translation>
    </message>
    <message>
        <source>Die Anfrage wurde nicht gesendet.</source>
        <translation>The request was not sent.</translation>
    </message>
</context>
<context>
    <name>CycleballDialog</name>
    <message>
        <source>Bitte wählen Sie aus.</source>
        <translation>Please choose.</translation>
    </message>
</context>
<context>
    <name>CycleballEU</name>
    <message>
        <source>Die Cycleball &lt;b&gt;Parameter&lt;/b&gt; sind &lt;b&gt;nicht vollständig&lt;/b&gt;!&lt;p&gt;Bitte geben Sie alle Parameter an.</source>
        <translation>The cycleball &lt;b&gt;parameters&lt;/b&gt; are &lt;b&gt;incomplete&lt;/b&gt;!&lt;p&gt;Please give all parameters.</translation>
    </message>
    <message>
        <source>Einige &lt;b&gt;Teamnamen&lt;/b&gt; entsprechen nicht der &lt;b&gt;Namenskonvention von %1&lt;/b&gt;!&lt;br&gt;Der Teamname muß entweder &lt;b&gt;nummeriert&lt;/b&gt; werden oder &lt;b&gt;exakt dem Vereinsnamen&lt;/b&gt; entsprechen.</source>
        <translation>Some &lt;b&gt;team names&lt;/b&gt; do not follow the &lt;b&gt;naming convention of %1&lt;/b&gt;!&lt;br&gt;A team name must either be &lt;b&gt;numbered&lt;/b&gt; or be &lt;b&gt;exactly the club name&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>%1. Spieltag, %2 &lt;p&gt;ist &lt;b&gt;nicht vollständig geplant&lt;/b&gt; und wird nicht in </source>
        <translation>%1. match day, %2 &lt;p&gt;is &lt;b&gt;not fully scheduled&lt;/b&gt; and cannot be imported into </translation>
    </message>
    <message>
        <source> imprtiert werden können.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Bei folgenden Wettbewerben sind die Cycleball &lt;b&gt;Parameter nicht vollständig&lt;/b&gt;!&lt;br&gt;</source>
        <translation>The Cycleball &lt;b&gt;parameters are incomplete&lt;/b&gt; for the following competitions!&lt;br&gt;</translation>
    </message>
    <message>
        <source>Folgende Wettbewerben verwenden das &lt;b&gt;gleiche Kürzel&lt;/b&gt;&lt;br&gt;</source>
        <translation>The following competitions use the &lt;b&gt;same short name&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Die Wettbewerben sind &lt;b&gt;verschiedenen Domänen&lt;/b&gt; zugeordnet&lt;br&gt;</source>
        <translation>The competitions belong to &lt;b&gt;different domains&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Die Wettbewerben sind &lt;b&gt;verschiedenen Saisons&lt;/b&gt; zugeordnet&lt;br&gt;</source>
        <translation>The competitions belong to &lt;b&gt;different seasons&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Das Kürzel &lt;b&gt;%1&lt;/b&gt; des Wettbewerbs &lt;b&gt;%2&lt;/b&gt; kann nicht als Dateiname verwendet werden.&lt;p&gt;Erlaubt sind nur Buchstaben, Ziffern, &quot;-&quot;, &quot;_&quot; und &quot;.&quot;, aber nicht &quot;..&quot;. Der Wettbewerb wurde nicht exportiert.</source>
        <translation>The short name &lt;b&gt;%1&lt;/b&gt; of the competition &lt;b&gt;%2&lt;/b&gt; cannot be used as a file name.&lt;p&gt;Only letters, digits, &quot;-&quot;, &quot;_&quot; and &quot;.&quot; are allowed, but not &quot;..&quot;. The competition was not exported.</translation>
    </message>
    <message>
        <source>Der Wettbewerb &lt;b&gt;%1&lt;/b&gt; wurde nicht exportiert.</source>
        <translation>The competition &lt;b&gt;%1&lt;/b&gt; was not exported.</translation>
    </message>
    <message>
        <source>Die Wettbewerbsdaten &lt;b&gt;%1 existieren&lt;/b&gt; bereits im lokalen Verzeichnis.&lt;p&gt;Sollen die Daten überschrieben werden?</source>
        <translation>The competition data &lt;b&gt;%1 already exist&lt;/b&gt; in the local folder.&lt;p&gt;Overwrite the data?</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 konnten icht angelegt werden</source>
        <translation>The folder %1 could not be created</translation>
    </message>
    <message>
        <source>Die Adresse %1 gehört nicht zu %2 und wird nicht verwendet.</source>
        <translation>The address %1 does not belong to %2 and is not used.</translation>
    </message>
    <message>
        <source>Die Subdomain &quot;%1&quot; ist ungültig: erlaubt sind Buchstaben, Ziffern und innere Bindestriche, höchstens 63 Zeichen.</source>
        <translation>The subdomain &quot;%1&quot; is invalid: letters, digits and inner hyphens are allowed, at most 63 characters.</translation>
    </message>
    <message>
        <source>Die Liga-Kennung &quot;%1&quot; ist ungültig: erlaubt sind Buchstaben, Ziffern, &quot;-&quot;, &quot;_&quot;, &quot;.&quot; und &quot;~&quot;.</source>
        <translation>The league key &quot;%1&quot; is invalid: letters, digits, &quot;-&quot;, &quot;_&quot;, &quot;.&quot; and &quot;~&quot; are allowed.</translation>
    </message>
    <message>
        <source>manuell abgebrochen</source>
        <translation>cancelled by the user</translation>
    </message>
    <message>
        <source>Ungültige Spieltagsnummer %1.</source>
        <translation>Invalid match-day number %1.</translation>
    </message>
    <message>
        <source>Die Liga hat mehr als %1 Spieltage; das Lesen wurde abgebrochen.</source>
        <translation>The league has more than %1 match days; reading was stopped.</translation>
    </message>
    <message>
        <source>Das Spiel hat beim Ergebnisdienst keine Nummer; das Ergebnis kann nicht gesendet werden.</source>
        <translation>The game has no number on the results service; the result cannot be sent.</translation>
    </message>
    <message>
        <source>Die Daten werden geladen.&lt;br&gt;Bitte warten..</source>
        <translation>Loading data.&lt;br&gt;Please wait..</translation>
    </message>
    <message>
        <source>Einen Moment bitte, es werden die möglichen Verbände ermittelt ...</source>
        <translation>One moment please, determining the available federations ...</translation>
    </message>
    <message>
        <source>Es konnten keine Verbände ermittelt werden!</source>
        <translation>No federations could be determined!</translation>
    </message>
    <message>
        <source>Einen Moment bitte, es werden die möglichen Ligen/Turniere ermittelt ...</source>
        <translation>One moment please, determining the available leagues/tournaments ...</translation>
    </message>
    <message>
        <source>Es konnten keine Ligen/Turniere ermittelt werden!</source>
        <translation>No leagues/tournaments could be determined!</translation>
    </message>
    <message>
        <source>Kein Wetbewerb angegeben</source>
        <translation>No competition given</translation>
    </message>
    <message>
        <source>Keine Daten erstellt.</source>
        <translation>No data created.</translation>
    </message>
    <message>
        <source>Fehler bei der Kommunikation mit %1&lt;br&gt;%2&lt;p&gt;Bitte prüfen Sie die angegebene domän.&lt;p&gt;Wollen Sie trotzdem die Daten erstellen?</source>
        <translation>Error communicating with %1&lt;br&gt;%2&lt;p&gt;Please check the domain given.&lt;p&gt;Do you want to create the data anyway?</translation>
    </message>
    <message>
        <source>Der Wettbewerb &lt;b&gt;%1&lt;/b&gt; besteht aus Vor- und Finalrunde.&lt;p&gt;Die Darstellung auf Cycleball unterliegt folgenden Einschränkungen:&lt;ul&gt;&lt;li&gt;Die Finalrunde kann nicht dargestellt werden!&lt;/li&gt;&lt;li&gt;Die Tabelle der Vorrunde ist nicht getrennt nach Gruppen!&lt;/li&gt;&lt;/ul&gt;Wollen Sie den Wettbewerb trotzdem hochladen?</source>
        <translation>The competition &lt;b&gt;%1&lt;/b&gt; consists of a preliminary and a final round.&lt;p&gt;Cycleball shows it with these restrictions:&lt;ul&gt;&lt;li&gt;The final round cannot be shown!&lt;/li&gt;&lt;li&gt;The table of the preliminary round is not split by groups!&lt;/li&gt;&lt;/ul&gt;Do you want to upload the competition anyway?</translation>
    </message>
    <message>
        <source>Der Wettbewerb &lt;b&gt;%1&lt;/b&gt; verwendet ein Bonuspunktsystem.&lt;p&gt;Die Darstellung auf Cycleball unterliegt folgenden Einschränkungen:&lt;ul&gt;&lt;li&gt;Die Tabelle wird &lt;b&gt;ohne Bonuspunkte&lt;/b&gt; dargestellt!&lt;/li&gt;&lt;/ul&gt;Wollen Sie den Wettbewerb trotzdem hochladen?</source>
        <translation>The competition &lt;b&gt;%1&lt;/b&gt; uses a bonus point system.&lt;p&gt;Cycleball shows it with this restriction:&lt;ul&gt;&lt;li&gt;The table is shown &lt;b&gt;without bonus points&lt;/b&gt;!&lt;/li&gt;&lt;/ul&gt;Do you want to upload the competition anyway?</translation>
    </message>
    <message>
        <source>Ein Wettkampf mit dem Kürzel &lt;b&gt;%1&lt;/b&gt; exisiert bereits auf </source>
        <translation>A competition with the short name &lt;b&gt;%1&lt;/b&gt; already exists on </translation>
    </message>
    <message>
        <source>!&lt;p&gt;&lt;b&gt;%2&lt;/b&gt;&lt;br&gt;Saison: &lt;b&gt;%3&lt;/b&gt;&lt;br&gt;Verantwortlicher: &lt;b&gt;%4&lt;/b&gt;&lt;p&gt;Wollen Sie den Wettkampf überschreiben?</source>
        <translation>!&lt;p&gt;&lt;b&gt;%2&lt;/b&gt;&lt;br&gt;Season: &lt;b&gt;%3&lt;/b&gt;&lt;br&gt;Responsible: &lt;b&gt;%4&lt;/b&gt;&lt;p&gt;Do you want to overwrite the competition?</translation>
    </message>
    <message>
        <source>Es wurden %1 Wettbewerbe exportiert.&lt;p&gt;Wollen Sie die Daten jetzt hochladen?</source>
        <translation>%1 competitions were exported.&lt;p&gt;Do you want to upload the data now?</translation>
    </message>
    <message>
        <source>Sie scheinen ein komplette neue Saison zu erstellen.&lt;p&gt;Wollen Sie auch die Vereine und Spielstätten neu erstellen?&lt;p&gt;Beim Neuerstellen werden alle nicht in den aktuell ausgewählten Wettbewerben enthaltenen Vereine und Spielstätten auf Cycleball gelöscht.</source>
        <translation>You seem to be creating a complete new season.&lt;p&gt;Do you want to create the clubs and venues anew as well?&lt;p&gt;Creating them anew deletes on Cycleball every club and venue that is not part of the competitions chosen now.</translation>
    </message>
    <message>
        <source>Die ausgewählten Wettbewerbe enthalten neue Vereine und/oder Spielstätten.&lt;p&gt;Importieren Sie unbedingt die neue &lt;b&gt;rbodb_Verein und danach die rbodb_Hallen&lt;/b&gt; Datei!</source>
        <translation>The chosen competitions contain new clubs and/or venues.&lt;p&gt;Be sure to import the new &lt;b&gt;rbodb_Verein file and then the rbodb_Hallen&lt;/b&gt; file!</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja, alle</source>
        <translation>Yes to all</translation>
    </message>
    <message>
        <source>Der Ergebnisdienst hat den Empfang des Ergebnisses nicht bestätigt; es ist möglicherweise nicht angekommen.</source>
        <translation>The results service did not confirm receiving the result; it may not have arrived.</translation>
    </message>
    <message>
        <source>%1 hat nicht rechtzeitig geantwortet; bitte später noch einmal versuchen.</source>
        <translation>%1 did not answer in time; please try again later.</translation>
    </message>
    <message>
        <source>Das Ergebnis ist vielleicht beim Dienst angekommen: die Anfrage hat ihn erreicht, seine Antwort kam aber nicht zurück. %1 Bitte auf der Ergebnisseite von %2 nachsehen und nur erneut senden, wenn es dort fehlt.</source>
        <translation>The result may have reached the service: the request reached it, but its answer did not come back. %1 Please look at the results page of %2 and send it again only if it is missing there.</translation>
    </message>
    <message>
        <source>Das Ergebnis ist nicht beim Dienst angekommen: die Anfrage wurde nicht gesendet. Bitte erneut senden.</source>
        <translation>The result did not reach the service: the request was not sent. Please send it again.</translation>
    </message>
    <message>
        <source>Der Dienst hat nicht rechtzeitig geantwortet.</source>
        <translation>The service did not answer in time.</translation>
    </message>
    <message>
        <source>Bitte das Ergebnis später erneut senden.</source>
        <translation>Please send the result again later.</translation>
    </message>
    <message>
        <source>Bitte die Internetverbindung prüfen und das Ergebnis dann erneut senden.</source>
        <translation>Please check the internet connection, then send the result again.</translation>
    </message>
    <message>
        <source>Bitte das Ergebnis später erneut senden; bleibt der Fehler, bitte den Verwalter des Netzes fragen (eine Firewall oder ein Virenscanner kann die sichere Verbindung stören).</source>
        <translation>Please send the result again later; if the error persists, please ask the network administrator (a firewall or a virus scanner can interfere with the secure connection).</translation>
    </message>
    <message>
        <source>Bitte prüfen, ob Datum und Uhrzeit dieses Rechners stimmen, und das Ergebnis dann erneut senden; bleibt der Fehler, bitte den Verwalter des Netzes fragen (ein Proxy oder Virenscanner, der sichere Verbindungen prüft, kann ein eigenes Zertifikat vorlegen).</source>
        <translation>Please check that this computer's date and time are right, then send the result again; if the error persists, please ask the network administrator (a proxy or virus scanner that inspects secure connections can present a certificate of its own).</translation>
    </message>
    <message>
        <source>Bitte die Proxy-Einstellungen (http_proxy, https_proxy) prüfen oder den Verwalter des Netzes fragen und das Ergebnis dann erneut senden.</source>
        <translation>Please check the proxy settings (http_proxy, https_proxy) or ask the network's administrator, then send the result again.</translation>
    </message>
    <message>
        <source>Bitte erneut senden.</source>
        <translation>Please send it again.</translation>
    </message>
    <message>
        <source>Das Ergebnis ist nicht beim Dienst angekommen. %1 %2</source>
        <translation>The result did not reach the service. %1 %2</translation>
    </message>
    <message>
        <source>Bitte die Internetverbindung und die Adresse prüfen und das Ergebnis dann erneut senden.</source>
        <translation>Please check the internet connection and the address, then send the result again.</translation>
    </message>
    <message>
        <source>Das Ergebnis ist vielleicht beim Dienst angekommen: ein Versuch hat ihn erreicht, seine Antwort kam aber nicht zurück. Ein weiterer Versuch scheiterte: %1 Bitte auf der Ergebnisseite von %2 nachsehen und nur erneut senden, wenn es dort fehlt.</source>
        <translation>The result may have reached the service: one attempt reached it, but its answer did not come back. A further attempt failed: %1 Please look at the results page of %2 and send it again only if it is missing there.</translation>
    </message>
    <message>
        <source>%1 kennt die angefragten Daten nicht (HTTP-Status 404). Bitte den gewählten Verband, die Liga und den Spieltag prüfen.</source>
        <translation>%1 does not know the data asked for (HTTP status 404). Please check the federation, league and match day chosen.</translation>
    </message>
    <message>
        <source>%1 hat das Ergebnis abgelehnt: die PIN ist falsch oder berechtigt nicht zu diesem Wettbewerb (HTTP-Status %2). Bitte die PIN prüfen.</source>
        <translation>%1 refused the result: the PIN is wrong or gives no right to this competition (HTTP status %2). Please check the PIN.</translation>
    </message>
    <message>
        <source>%1 kennt dieses Spiel nicht (HTTP-Status 404). Bitte die gewählte Liga, den Spieltag und das Spiel prüfen.</source>
        <translation>%1 does not know this game (HTTP status 404). Please check the league, match day and game chosen.</translation>
    </message>
    <message>
        <source>%1 hat das Ergebnis nicht angenommen (HTTP-Status %2). Bitte das Ergebnis später erneut senden.</source>
        <translation>%1 did not take the result (HTTP status %2). Please send the result again later.</translation>
    </message>
    <message>
        <source>eine leere Antwort</source>
        <translation>an empty answer</translation>
    </message>
    <message>
        <source>eine Seite ohne Verbände</source>
        <translation>a page without federations</translation>
    </message>
    <message>
        <source>eine Webseite</source>
        <translation>a web page</translation>
    </message>
    <message>
        <source>Daten, die nicht zu lesen sind</source>
        <translation>data that cannot be read</translation>
    </message>
    <message>
        <source>Daten in einer anderen Form</source>
        <translation>data of another form</translation>
    </message>
    <message>
        <source>%1 hat keinen Spieltag geschickt, sondern %2.</source>
        <translation>%1 did not send a match day but %2.</translation>
    </message>
    <message>
        <source>%1 hat keine Liste der Verbände geschickt, sondern %2.</source>
        <translation>%1 did not send a list of federations but %2.</translation>
    </message>
    <message>
        <source>%1 hat keine Liste der Ligen und Turniere geschickt, sondern %2.</source>
        <translation>%1 did not send a list of leagues and tournaments but %2.</translation>
    </message>
    <message>
        <source>%1 hat keine Liste der Mannschaften geschickt, sondern %2.</source>
        <translation>%1 did not send a list of teams but %2.</translation>
    </message>
    <message>
        <source>%1 hat keine Liste der Vereine geschickt, sondern %2.</source>
        <translation>%1 did not send a list of clubs but %2.</translation>
    </message>
    <message>
        <source>Bitte prüfen, ob das Netz zuerst eine Anmeldung im Browser verlangt (etwa das WLAN eines Hotels oder einer Halle), und es dann noch einmal versuchen.</source>
        <translation>Please check whether the network first asks for a sign-in in the browser (such as the Wi-Fi of a hotel or a sports hall), and then try again.</translation>
    </message>
    <message>
        <source>Das Warten auf die Antwort wurde manuell abgebrochen.</source>
        <translation>The wait for the answer was cancelled by the user.</translation>
    </message>
    <message>
        <source>Die Vereine wurden nicht von %1 gelesen. Die Dateien der Wettbewerbe liegen in %2; die Dateien der Vereine und Spielstätten wurden nicht erstellt, und es wird nichts hochgeladen.</source>
        <translation>The clubs were not read from %1. The competitions' files are in %2; the files of the clubs and venues were not created, and nothing is uploaded.</translation>
    </message>
    <message>
        <source>Die Ligen wurden nicht von %1 gelesen; es wurden keine Dateien erstellt.</source>
        <translation>The leagues were not read from %1; no files were created.</translation>
    </message>
</context>
<context>
    <name>CycleballImport</name>
    <message>
        <source>keinen Verein gefunden</source>
        <translation>no club found</translation>
    </message>
    <message>
        <source>Zuordnung der Sportstätte fehlgeschlagen.</source>
        <translation>Assignment of the venue failed.</translation>
    </message>
</context>
<context>
    <name>CycleballLive</name>
    <message>
        <source>Die Spielgruppe konnte nicht gefunden werden.&lt;p&gt;Evtl. haben sie bereits Änderungen vorgenommen, aber nocht nicht gespeichert.</source>
        <translation>The match group could not be found.&lt;p&gt;You may have made changes that are not saved yet.</translation>
    </message>
    <message>
        <source>Die Verbindung zum Server ist fehlgeschlagen.</source>
        <translation>The connection to the server failed.</translation>
    </message>
    <message>
        <source>Auf %1 gibt es unter den angegebenen Parametern keinen Wettbewerb. &lt;b&gt;Bitte prüfen Sie die Optionen des Wettbewerbs.&lt;/b&gt;</source>
        <translation>%1 has no competition with the given parameters. &lt;b&gt;Please check the competition's options.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Der aktuelle Wettbewerb stimmt nicht mit den Daten auf %1 überein.</source>
        <translation>The current competition does not match the data on %1.</translation>
    </message>
    <message>
        <source>Wollen Sie die Ergebnisse dieser Spielgruppe auf %1 bereitstellen (upload) oder die Ergebnisse von %1 übernehmen (download)?</source>
        <translation>Do you want to provide this match group's results on %1 (upload) or take over the results from %1 (download)?</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Bitte geben Sie die PIN ein:</source>
        <translation>Please enter the PIN:</translation>
    </message>
    <message>
        <source>Wollen Sie die Ergebnisse dieser Spielgruppe auf %1 weiterhin online aktualisieren?</source>
        <translation>Do you want to keep this match group's results updated online on %1?</translation>
    </message>
    <message>
        <source>Wollen Sie die Ergebnisse dieser Spielgruppe auf %1 überwachen und regelmäßig übernehmen?</source>
        <translation>Do you want to monitor this match group's results on %1 and take them over regularly?</translation>
    </message>
    <message>
        <source>Das Spiel ist auf %1 nicht bekannt: es kam nach dem Start der Verbindung hinzu.</source>
        <translation>%1 does not know this match: it was added after the link started.</translation>
    </message>
    <message>
        <source>Die Internetverbindung wird geprüft ...</source>
        <translation>Checking the internet connection ...</translation>
    </message>
    <message>
        <source>Der Spieltag konnte nicht von %1 gelesen werden.</source>
        <translation>The match day could not be read from %1.</translation>
    </message>
    <message>
        <source>Der Spieltag wurde nicht von %1 gelesen; die Spielgruppe bleibt ohne Verbindung zu %1.</source>
        <translation>The match day was not read from %1; the match group stays without a link to %1.</translation>
    </message>
    <message>
        <source>Die Prüfung der Internetverbindung wurde abgebrochen.</source>
        <translation>The check of the internet connection was cancelled.</translation>
    </message>
</context>
<context>
    <name>DateiDialog</name>
    <message>
        <source>Alle Dateien (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>%1 %2 Dialog</source>
        <translation>%1 %2 dialog</translation>
    </message>
    <message>
        <source>Wählen Sie bitte Format und Name der Datei aus.</source>
        <translation>Please choose the format and the name of the file.</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>interactive</source>
        <translation>interactive</translation>
    </message>
    <message>
        <source>Auswahl der Importdatei</source>
        <translation>Choose the import file</translation>
    </message>
    <message>
        <source>Auswahl der Exportdatei</source>
        <translation>Choose the export file</translation>
    </message>
    <message>
        <source>keine Datei ausgewählt</source>
        <translation>no file chosen</translation>
    </message>
    <message>
        <source>die angegebene Datei existiert nicht</source>
        <translation>the given file does not exist</translation>
    </message>
    <message>
        <source>die Datei ist nicht lesebar</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>Die Datei &lt;b&gt;%1 kann nicht überschrieben werden&lt;/b&gt;!&lt;br&gt;&lt;br&gt;Entweder es fehlen die benötigten &lt;b&gt;Rechte&lt;/b&gt;, oder die Datei wird von einem &lt;b&gt;anderen Programm verwendet&lt;/b&gt;.</source>
        <translation>The file &lt;b&gt;%1 cannot be overwritten&lt;/b&gt;!&lt;br&gt;&lt;br&gt;Either the needed &lt;b&gt;permissions&lt;/b&gt; are missing, or the file is &lt;b&gt;used by another program&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Dateiname</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Der Dateiname wurde korrigiert: &lt;br&gt;%1 --&gt; &lt;br&gt;&lt;b&gt;%2&lt;/b&gt;&lt;br&gt;&lt;br&gt;Wollen Sie diesen Namen verwenden?</source>
        <translation>The file name was corrected: &lt;br&gt;%1 --&gt; &lt;br&gt;&lt;b&gt;%2&lt;/b&gt;&lt;br&gt;&lt;br&gt;Do you want to use this name?</translation>
    </message>
</context>
<context>
    <name>DocCreator</name>
    <message>
        <source>Print Document</source>
        <translation>Print Document</translation>
    </message>
    <message>
        <source>Das Dokument wurde nicht gedruckt:
%1</source>
        <translation>The document was not printed:
%1</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Export Excel</source>
        <translation>Export Excel</translation>
    </message>
    <message>
        <source>Export Word</source>
        <translation>Export Word</translation>
    </message>
    <message>
        <source>Es ist kein Drucker gewählt.</source>
        <translation>No printer is selected.</translation>
    </message>
    <message>
        <source>Der Drucker konnte nicht geöffnet werden.</source>
        <translation>The printer could not be opened.</translation>
    </message>
    <message>
        <source>Es wurde keine Seite gedruckt.</source>
        <translation>No page was printed.</translation>
    </message>
    <message>
        <source>Das ODF-Dokument konnte nicht erzeugt werden.</source>
        <translation>The ODF document could not be created.</translation>
    </message>
    <message>
        <source>Die Daten %1 konnten nicht erstellt werden!</source>
        <translation>The file %1 could not be created!</translation>
    </message>
    <message>
        <source>Datei existiert</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Das Erstellen des Dokuments wurde abgebrochen.</source>
        <translation>Creating the document was cancelled.</translation>
    </message>
    <message>
        <source>Es wurde nichts gedruckt.</source>
        <translation>Nothing was printed.</translation>
    </message>
    <message>
        <source>Die Vorschau wird nicht gezeigt.</source>
        <translation>The preview is not shown.</translation>
    </message>
</context>
<context>
    <name>ExcelWriter</name>
    <message>
        <source>… [gekürzt]</source>
        <translation>… [cut]</translation>
    </message>
    <message>
        <source>Der Text von %1 Zelle(n) war länger als die %2 Zeichen, die eine Zelle fasst; er wurde gekürzt und endet mit &quot;%3&quot;.</source>
        <translation>The text of %1 cell(s) was longer than the %2 characters a cell holds; it was cut and ends with &quot;%3&quot;.</translation>
    </message>
</context>
<context>
    <name>FederationsListing</name>
    <message>
        <source>Verbände</source>
        <translation>Federations</translation>
    </message>
</context>
<context>
    <name>FileVetting</name>
    <message>
        <source>Die Tabelle „%1“ stammt nicht von diesem Programm.</source>
        <translation>The table “%1” does not come from this program.</translation>
    </message>
    <message>
        <source>Der Index „%1“ stammt nicht von diesem Programm.</source>
        <translation>The index “%1” does not come from this program.</translation>
    </message>
    <message>
        <source>Der Trigger „%1“ stammt nicht von diesem Programm.</source>
        <translation>The trigger “%1” does not come from this program.</translation>
    </message>
    <message>
        <source>Die Sicht „%1“ stammt nicht von diesem Programm.</source>
        <translation>The view “%1” does not come from this program.</translation>
    </message>
    <message>
        <source>Der Eintrag „%1“ stammt nicht von diesem Programm.</source>
        <translation>The entry “%1” does not come from this program.</translation>
    </message>
    <message>
        <source>Ihre Struktur ist fehlerhaft: %1</source>
        <translation>Its structure is faulty: %1</translation>
    </message>
    <message>
        <source>Die Datenbank meldet: %1</source>
        <translation>The database reports: %1</translation>
    </message>
    <message>
        <source>Die Spalten der Tabelle „%1“ stehen nicht in der Reihenfolge dieses Programms.</source>
        <translation>The columns of the table “%1” are not in this program’s order.</translation>
    </message>
    <message>
        <source>„%1“ und „%2“ belegen denselben Speicherbereich der Datei.</source>
        <translation>“%1” and “%2” occupy the same storage area of the file.</translation>
    </message>
    <message>
        <source>Datenbank prüfen</source>
        <translation>Checking the database</translation>
    </message>
    <message>
        <source>Die Datei wird vollständig geprüft, bevor das Programm sie verwendet.</source>
        <translation>The file is checked in full before the program uses it.</translation>
    </message>
    <message>
        <source>Das Öffnen der Datenbank wurde abgebrochen.</source>
        <translation>Opening the database was cancelled.</translation>
    </message>
    <message>
        <source>Die Datei existiert nicht mehr: sie wurde gelöscht, verschoben oder ersetzt, während sie geprüft wurde.</source>
        <translation>The file no longer exists: it was deleted, moved or replaced while it was being checked.</translation>
    </message>
</context>
<context>
    <name>GemoBaseText</name>
    <message>
        <source>Duplizieren</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Reglement</source>
        <translation>Rulebook</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Prüfen</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Tauschen</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>DE</source>
        <translation>EN</translation>
    </message>
</context>
<context>
    <name>GemoDB</name>
    <message>
        <source>Die bisherige Datenbank bleibt geöffnet: %1</source>
        <translation>The previous database stays open: %1</translation>
    </message>
    <message>
        <source>Öffnen oder erstellen Sie eine Datenbank über das Menü „Datei“.</source>
        <translation>Open or create a database through the File menu.</translation>
    </message>
    <message>
        <source>Keine Datenbank geöffnet.</source>
        <translation>No database is open.</translation>
    </message>
    <message>
        <source>Die Datenbank ist Zugriffgeschützt.</source>
        <translation>The database is access protected.</translation>
    </message>
    <message>
        <source>Die Datenbank ist lesegeschützt.</source>
        <translation>The database is read protected.</translation>
    </message>
    <message>
        <source>Die Datenbank ist schreibgeschützt.</source>
        <translation>The database is write protected.</translation>
    </message>
    <message>
        <source>Das Layout konnte nicht gelesen werden.</source>
        <translation>The layout could not be read.</translation>
    </message>
    <message>
        <source>Die Ergebnisse konnten nicht gelesen werden.</source>
        <translation>The results could not be read.</translation>
    </message>
    <message>
        <source>Dies ist keine Datenbank vom erforderlichen Typ!</source>
        <translation>This is not a database of the required type!</translation>
    </message>
    <message>
        <source>Der angegebene Index ist ungültig (&lt;=0).</source>
        <translation>The given index is invalid (&lt;=0).</translation>
    </message>
    <message>
        <source>Die neue Datenbank konnte nicht eingerichtet werden.</source>
        <translation>The new database could not be set up.</translation>
    </message>
    <message>
        <source>Die Anweisung erwartet %1 Werte, erhalten hat sie %2.</source>
        <translation>The statement expects %1 values but received %2.</translation>
    </message>
    <message>
        <source>Die Kennung der Datei (Descriptor) ist nicht lesbar: ihre Abfrage endet nicht.</source>
        <translation>The identification of the file (Descriptor) cannot be read: its query does not end.</translation>
    </message>
    <message>
        <source>Die Datenbank ist beschädigt!</source>
        <translation>The database is damaged!</translation>
    </message>
    <message>
        <source>Es wird bereits eine Datenbank geöffnet.</source>
        <translation>A database is already being opened.</translation>
    </message>
    <message>
        <source>Es ist keine Datenbank geöffnet.</source>
        <translation>No database is open.</translation>
    </message>
    <message>
        <source>Öffnen Sie stattdessen eine Sicherungskopie der Datei; diese Datei bleibt unverändert.</source>
        <translation>Open a backup copy of the file instead; this file stays unchanged.</translation>
    </message>
</context>
<context>
    <name>GemoDBList</name>
    <message>
        <source>%1 '%2' existiert bereits!</source>
        <translation>%1 '%2' exists already!</translation>
    </message>
    <message>
        <source>Die %1 &lt;b&gt;%2&lt;/b&gt; und &lt;b&gt;%3&lt;/b&gt; sind sehr ähnlich.&lt;p&gt;Handelt es sich um den gleichen %1 ?</source>
        <translation>The %1 &lt;b&gt;%2&lt;/b&gt; and &lt;b&gt;%3&lt;/b&gt; are very similar.&lt;p&gt;Is it the same %1?</translation>
    </message>
</context>
<context>
    <name>GemoDBListing</name>
    <message>
        <source>Volltextsuche in der Liste</source>
        <translation>Full text search in the list</translation>
    </message>
    <message>
        <source>Suchtext</source>
        <translation>Search text</translation>
    </message>
    <message>
        <source>child(ren)</source>
        <translation>child(ren)</translation>
    </message>
    <message>
        <source>alle</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Zeilen</source>
        <translation>rows</translation>
    </message>
    <message>
        <source>ausgewählt</source>
        <translation>selected</translation>
    </message>
    <message>
        <source>Sollen die ausgewählten Einträge gelöscht werden ?</source>
        <translation>Delete the selected entries?</translation>
    </message>
    <message>
        <source>Soll dieser Eintrag gelöscht werden ?</source>
        <translation>Delete this entry?</translation>
    </message>
    <message>
        <source>Die ausgewählten Einträge werden gelöscht.</source>
        <translation>The selected entries are being deleted.</translation>
    </message>
    <message>
        <source>Das Löschen wurde abgebrochen. Es wurde nichts gelöscht.</source>
        <translation>The deletion was cancelled. Nothing was deleted.</translation>
    </message>
    <message>
        <source>Löschen nicht möglich:
</source>
        <translation>Deletion not possible:
</translation>
    </message>
</context>
<context>
    <name>GemoDBSelector</name>
    <message>
        <source>Der Eintrag befindet sich noch nicht in der Datenbank</source>
        <translation>The entry is not in the database yet</translation>
    </message>
    <message>
        <source>Ein leerer Eintrag kann nicht gespeichert werden!</source>
        <translation>An empty entry cannot be saved!</translation>
    </message>
    <message>
        <source>Der Eintrag ist unbekannt!</source>
        <translation>The entry is unknown!</translation>
    </message>
    <message>
        <source>&lt;html&gt;Sie haben den Eintrag&lt;br&gt;&lt;b&gt;%1&lt;/b&gt; geändert in &lt;b&gt;%2&lt;/b&gt;.</source>
        <translation>&lt;html&gt;You changed the entry&lt;br&gt;&lt;b&gt;%1&lt;/b&gt; into &lt;b&gt;%2&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Was wollen Sie tun?</source>
        <translation>What do you want to do?</translation>
    </message>
    <message>
        <source>überschreiben</source>
        <translation>overwrite</translation>
    </message>
    <message>
        <source>neu anlegen</source>
        <translation>create new</translation>
    </message>
</context>
<context>
    <name>GemoDialog</name>
    <message>
        <source>Die Daten wurden bearbeitet, aber noch nicht gespeichert.&lt;br&gt;&lt;br&gt;Was wollen Sie tun?</source>
        <translation>The data have been edited but not saved yet.&lt;br&gt;&lt;br&gt;What do you want to do?</translation>
    </message>
    <message>
        <source>Die Daten konnten nicht gespeichert werden!</source>
        <translation>The data could not be saved!</translation>
    </message>
    <message>
        <source>Sollen alle Eingaben seit dem letzten 'Speichern' gelöscht werden ?</source>
        <translation>Discard all input since the last 'Save'?</translation>
    </message>
    <message>
        <source>Der Datensatz wurde in der Datenbank gelöscht!&lt;br&gt;Was sollen mit den hier angezeigten/eingegebenen Werten passieren? </source>
        <translation>The record was deleted in the database!&lt;br&gt;What should happen to the values shown or entered here? </translation>
    </message>
</context>
<context>
    <name>GemoDocPrinter</name>
    <message>
        <source>Es gibt nichts zu drucken.</source>
        <translation>There is nothing to print.</translation>
    </message>
    <message>
        <source>Eine Auswahl kann nicht gedruckt werden, weil in diesem Dokument nichts ausgewählt ist. Bitte alle Seiten oder einen Seitenbereich drucken.</source>
        <translation>A selection cannot be printed because nothing is selected in this document. Please print all pages or a page range.</translation>
    </message>
    <message>
        <source>Kopf- und Fußzeile lassen auf der Seite keinen Platz für den Inhalt.</source>
        <translation>Header and footer leave no room on the page for the content.</translation>
    </message>
    <message>
        <source>Seite %1 liegt hinter dem Ende des Dokuments (letzte Seite: %2).</source>
        <translation>Page %1 lies beyond the end of the document (last page: %2).</translation>
    </message>
    <message>
        <source>Der Drucker konnte nicht geöffnet werden.</source>
        <translation>The printer could not be opened.</translation>
    </message>
</context>
<context>
    <name>GemoExcelWriter</name>
    <message>
        <source>Die Datei '%1' ist keine Excel-Datei (.xlsx oder .xls).</source>
        <translation>The file '%1' is not an Excel file (.xlsx or .xls).</translation>
    </message>
</context>
<context>
    <name>GemoPrint</name>
    <message>
        <source>Die Druckausgabe konnte nicht begonnen werden.</source>
        <translation>Printing could not be started.</translation>
    </message>
    <message>
        <source>Die Druckausgabe konnte nicht fortgesetzt werden.</source>
        <translation>Printing could not be continued.</translation>
    </message>
    <message>
        <source>Die Druckausgabe konnte nicht abgeschlossen werden.</source>
        <translation>Printing could not be completed.</translation>
    </message>
</context>
<context>
    <name>GemoRecordEdit</name>
    <message>
        <source>Daten NEU aus der Datenbank übernommen !</source>
        <translation>Data taken over ANEW from the database!</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>%s HelpViewer</source>
        <translation>%s HelpViewer</translation>
    </message>
    <message>
        <source>Suchtext:  </source>
        <translation>Search:  </translation>
    </message>
</context>
<context>
    <name>HttpCompetitionReader</name>
    <message>
        <source>Es konnten nicht alle Daten von &lt;b&gt;%1&lt;/b&gt; gelesen werden.</source>
        <translation>Not all data could be read from &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>nicht erneut informieren.</source>
        <translation>do not inform again.</translation>
    </message>
    <message>
        <source>Die Seite ist zu groß, um angezeigt zu werden.</source>
        <translation>The page is too large to be shown.</translation>
    </message>
    <message>
        <source>Die Seite ist zu tief verschachtelt, um angezeigt zu werden.</source>
        <translation>The page is nested too deeply to be shown.</translation>
    </message>
    <message>
        <source>Die Seite enthält mehr als %1 Einträge; die übrigen wurden nicht gelesen.</source>
        <translation>The page holds more than %1 entries; the others were not read.</translation>
    </message>
    <message>
        <source>Die Seite hat zu viele Elemente, um angezeigt zu werden.</source>
        <translation>The page has too many elements to be shown.</translation>
    </message>
    <message>
        <source>Die Seite hat zu viele Stilregeln, um angezeigt zu werden.</source>
        <translation>The page has too many style rules to be shown.</translation>
    </message>
    <message>
        <source>Die Seite hat zu viele Tabellenzellen, um angezeigt zu werden.</source>
        <translation>The page has too many table cells to be shown.</translation>
    </message>
</context>
<context>
    <name>HttpCompetitionWidget</name>
    <message>
        <source>Die Verbindung zum Internet wird geprüft.</source>
        <translation>The connection to the internet is being checked.</translation>
    </message>
    <message>
        <source>Ausschreibungen</source>
        <translation>Announcements</translation>
    </message>
    <message>
        <source>Startlist</source>
        <translation>Start lists</translation>
    </message>
    <message>
        <source>Ergebnisse</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Es scheint Probleme mit der Internetverbindung zu geben.&lt;p&gt;Wolle Sie es trotzdem probieren?</source>
        <translation>There seem to be problems with the internet connection.&lt;p&gt;Do you want to try anyway?</translation>
    </message>
    <message>
        <source>Die Prüfung der Internetverbindung wurde abgebrochen. Es wurden keine Termine gelesen.</source>
        <translation>The check of the internet connection was cancelled. No dates were read.</translation>
    </message>
</context>
<context>
    <name>HttpEngine</name>
    <message>
        <source>Die Antwort kann nicht zugestellt werden: %1</source>
        <translation>The answer cannot be delivered: %1</translation>
    </message>
    <message>
        <source>Die Adresse %1 kann nicht gelesen werden.</source>
        <translation>The address %1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 existiert, kann aber nicht überschrieben werden!</source>
        <translation>%1 exists but cannot be overwritten!</translation>
    </message>
    <message>
        <source>%1 existiert, ist aber keine Datei!</source>
        <translation>%1 exists but is not a file!</translation>
    </message>
    <message>
        <source>Die Datei kann nicht heruntergeladen werden!</source>
        <translation>The file cannot be downloaded!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>%1 kann nicht geschrieben werden.</source>
        <translation>%1 cannot be written.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist größer als %2 und wurde verworfen.</source>
        <translation>The answer from %1 is larger than %2 and was discarded.</translation>
    </message>
    <message>
        <source>%1 hat nicht innerhalb von %2 Sekunden vollständig geantwortet; die Anfrage wurde abgebrochen.</source>
        <translation>%1 did not answer completely within %2 seconds; the request was cancelled.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist beschädigt (Komprimierung) und wurde verworfen.</source>
        <translation>The answer from %1 is damaged (compression) and was discarded.</translation>
    </message>
    <message>
        <source>%1 hat %2 Sekunden lang nichts gesendet; die Anfrage wurde abgebrochen.</source>
        <translation>%1 sent nothing for %2 seconds; the request was cancelled.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist in „%2“ kodiert, was nicht angefordert wurde; sie wurde verworfen.</source>
        <translation>The answer from %1 is encoded as “%2”, which was not asked for; it was discarded.</translation>
    </message>
    <message>
        <source>%1 sendet kaum noch Daten (weniger als %2 in %3 Sekunden); die Anfrage wurde abgebrochen.</source>
        <translation>%1 is hardly sending any data (less than %2 in %3 seconds); the request was cancelled.</translation>
    </message>
    <message>
        <source>Der Download von %1 war nicht fertig, als andere Anfragen schon %2 Sekunden warteten; er wurde abgebrochen.</source>
        <translation>The download from %1 had not finished when other requests had already been waiting for %2 seconds; it was cancelled.</translation>
    </message>
    <message>
        <source>Die Anfrage an %1 wurde abgebrochen, weil eine vom Benutzer gestartete Anfrage Vorrang hatte.</source>
        <translation>The request to %1 was cancelled because a request the user started took precedence.</translation>
    </message>
    <message>
        <source>Die Antwort von %1 ist unvollständig (Komprimierung) und wurde verworfen.</source>
        <translation>The answer from %1 is incomplete (compression) and was discarded.</translation>
    </message>
    <message>
        <source>Die Anfrage an %1 wurde nicht gesendet: andere Anfragen waren noch vor ihr an der Reihe.</source>
        <translation>The request to %1 was not sent: other requests were still ahead of it.</translation>
    </message>
</context>
<context>
    <name>HttpUpdateChecker</name>
    <message>
        <source>updates</source>
        <translation>updates</translation>
    </message>
    <message>
        <source>Die Software bietet die Möglichkeit, regelmäßig auf Aktualisierungen zu prüfen.&lt;br&gt;&lt;br&gt;Möchten Sie die automatische Prüfung aktivieren?</source>
        <translation>The software can check for updates regularly.&lt;br&gt;&lt;br&gt;Do you want to turn on the automatic check?</translation>
    </message>
    <message>
        <source>Es steht keine neuere Version zur Verfügung. Die Software ist auf dem aktuellen Stand.</source>
        <translation>No newer version is available. The software is up to date.</translation>
    </message>
    <message>
        <source>Es steht die neue Software Version &lt;b&gt;%1&lt;/b&gt; zur Verfügung.&lt;br&gt;&lt;br&gt;Informationen zur neuen Version finden Sie unter:&lt;br&gt;%2&lt;br&gt;</source>
        <translation>The new software version &lt;b&gt;%1&lt;/b&gt; is available.&lt;br&gt;&lt;br&gt;Information on the new version:&lt;br&gt;%2&lt;br&gt;</translation>
    </message>
    <message>
        <source>Möchten Sie das &lt;b&gt;Update jetzt herunterladen und installieren?&lt;/b&gt;</source>
        <translation>Do you want to &lt;b&gt;download and install the update now?&lt;/b&gt;</translation>
    </message>
    <message>
        <source>über diese Version nicht mehr informieren.</source>
        <translation>do not inform about this version again.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Für dieses Betriebssystem ist keine Update bekannt.</source>
        <translation>No update is known for this operating system.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Das Herunterladen der benötigten Updatedatei ist fehlgeschlagen.</source>
        <translation>Downloading the update file failed.</translation>
    </message>
    <message>
        <source>Updates werden nur über eine gesicherte Verbindung (https) geladen.</source>
        <translation>Updates are downloaded only over a secure connection (https).</translation>
    </message>
    <message>
        <source>Die nötige Datei wurde erfolgreich heruntergeladen.&lt;br&gt;&lt;br&gt;&lt;b&gt;%1 wird jetzt geschlossen, und die Aktualisierung gestartet.&lt;/b&gt;</source>
        <translation>The file was downloaded successfully.&lt;br&gt;&lt;br&gt;&lt;b&gt;%1 is closed now and the update started.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Beim Herunterladen der benötigten Updatedatei ist ein Fehler aufgetreten.</source>
        <translation>An error occurred while downloading the update file.</translation>
    </message>
    <message>
        <source>Die Adresse %1 ist keine gesicherte (https) Adresse.</source>
        <translation>The address %1 is no secured (https) address.</translation>
    </message>
    <message>
        <source>Die Antwort des Servers nennt keine Version.</source>
        <translation>The server's answer names no version.</translation>
    </message>
    <message>
        <source>Die Antwort des Servers nennt keine gültige Version.</source>
        <translation>The server's answer names no valid version.</translation>
    </message>
    <message>
        <source>Die Prüfung auf Aktualisierungen ist fehlgeschlagen.</source>
        <translation>The check for updates failed.</translation>
    </message>
    <message>
        <source>Die Prüfung auf Aktualisierungen ist mehrfach fehlgeschlagen.</source>
        <translation>The check for updates failed several times.</translation>
    </message>
    <message>
        <source>Grund: %1</source>
        <translation>Reason: %1</translation>
    </message>
    <message>
        <source>Informationen zu aktuellen updates finden Sie unter:&lt;br&gt;%1</source>
        <translation>Information on current updates:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Es wird auf Aktualisierungen geprüft ...</source>
        <translation>Checking for updates ...</translation>
    </message>
    <message>
        <source>Die Prüfung auf Aktualisierungen wurde abgebrochen. Es wurde nichts geändert.</source>
        <translation>The check for updates was cancelled. Nothing was changed.</translation>
    </message>
</context>
<context>
    <name>IfManager</name>
    <message>
        <source>JA</source>
        <translation>YES</translation>
    </message>
    <message>
        <source>NEIN</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>Internet Verbindungsübersicht</source>
        <translation>Internet connection overview</translation>
    </message>
    <message>
        <source>Namensauflösung: </source>
        <translation>Name resolution: </translation>
    </message>
    <message>
        <source>Internet erreichbar: </source>
        <translation>Internet reachable: </translation>
    </message>
    <message>
        <source>voll funktionsfähig: </source>
        <translation>Fully functional: </translation>
    </message>
    <message>
        <source>Verbindungsdetails:</source>
        <translation>Connection details:</translation>
    </message>
    <message>
        <source>Es scheint, der Internetzugang ist durch &lt;b&gt;firewall und proxy&lt;/b&gt; geschützt.</source>
        <translation>It seems the internet access is protected by a &lt;b&gt;firewall and proxy&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Es scheint, der &lt;b&gt;Nameserver (DNS)&lt;/b&gt; ist nicht oder falsch konfiguriert.</source>
        <translation>It seems the &lt;b&gt;name server (DNS)&lt;/b&gt; is not configured or configured wrongly.</translation>
    </message>
    <message>
        <source>Die Verbindungstabelle wurde nicht gefunden!</source>
        <translation>The routing table was not found!</translation>
    </message>
    <message>
        <source>router: </source>
        <translation>router: </translation>
    </message>
    <message>
        <source>interface: </source>
        <translation>interface: </translation>
    </message>
    <message>
        <source>unbekannt</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Es wurde kein 'default' Eintrag gefunden!</source>
        <translation>No 'default' entry was found!</translation>
    </message>
</context>
<context>
    <name>LeaguesListing</name>
    <message>
        <source>Spielklassen</source>
        <translation>Divisions</translation>
    </message>
</context>
<context>
    <name>LogoInput</name>
    <message>
        <source>Bild per Drag&amp;Drop oder über das Contextmenü einfügen</source>
        <translation>Insert a picture by drag and drop or through the context menu</translation>
    </message>
    <message>
        <source>Öffnet Dialog zur Dateiauswahl</source>
        <translation>Opens the file dialog</translation>
    </message>
    <message>
        <source>Löscht as Logo</source>
        <translation>Deletes the logo</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Images (*.png *.xpm *.jpg *.gif)</source>
        <translation>Images (*.png *.xpm *.jpg *.gif)</translation>
    </message>
    <message>
        <source>Das Bild '%1' ist zu groß für ein Logo (höchstens 10000 Pixel je Seite, 40 Megapixel und 32 MB).
Das Logo bleibt unverändert.</source>
        <translation>The picture '%1' is too large for a logo (at most 10000 pixels a side, 40 megapixels and 32 MB).
The logo stays unchanged.</translation>
    </message>
    <message>
        <source>Die Datei '%1' ist kein lesbares Bild.
Das Logo bleibt unverändert.</source>
        <translation>The file '%1' is not a readable picture.
The logo stays unchanged.</translation>
    </message>
    <message>
        <source>Die Datei '%1' kann nicht gelesen werden: Das Programm „%2“, das solche Bilder liest, fehlt neben Tesk oder lässt sich nicht starten.
Das Logo bleibt unverändert.</source>
        <translation>The file '%1' cannot be read: the program “%2”, which reads such pictures, is missing next to Tesk or cannot be started.
The logo stays unchanged.</translation>
    </message>
    <message>
        <source>Die Datei '%1' konnte diesmal nicht gelesen werden, der Rechner ist ausgelastet. Bitte später noch einmal versuchen.
Das Logo bleibt unverändert.</source>
        <translation>The file '%1' could not be read this time: the computer is busy. Please try again later.
The logo stays unchanged.</translation>
    </message>
    <message>
        <source>Das eingefügte Bild konnte diesmal nicht gelesen werden, der Rechner ist ausgelastet. Bitte später noch einmal versuchen.
Das Logo bleibt unverändert.</source>
        <translation>The inserted picture could not be read this time: the computer is busy. Please try again later.
The logo stays unchanged.</translation>
    </message>
</context>
<context>
    <name>LogoRule</name>
    <message>
        <source>leer</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>größer als %1 MB</source>
        <translation>larger than %1 MB</translation>
    </message>
    <message>
        <source>kein Bildformat, das der Import liest</source>
        <translation>not a picture format the import reads</translation>
    </message>
    <message>
        <source>ohne lesbare Bildgröße</source>
        <translation>without a readable picture size</translation>
    </message>
    <message>
        <source>breiter oder höher als 4.096 Bildpunkte</source>
        <translation>wider or higher than 4,096 pixels</translation>
    </message>
</context>
<context>
    <name>NameIconEdit</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>lange Bezeichnung:</source>
        <translation>Long name:</translation>
    </message>
    <message>
        <source>Logo:</source>
        <translation>Logo:</translation>
    </message>
    <message>
        <source>Der Name MUSS eingetragen sein!</source>
        <translation>The name MUST be entered!</translation>
    </message>
    <message>
        <source>Speichern nicht möglich:
</source>
        <translation>Saving not possible:
</translation>
    </message>
</context>
<context>
    <name>NameIconListing</name>
    <message>
        <source>lange Bezeichnung</source>
        <translation>Long name</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>Löschen nicht möglich:
</source>
        <translation>Deletion not possible:
</translation>
    </message>
</context>
<context>
    <name>NationsListing</name>
    <message>
        <source>Nationen</source>
        <translation>Nations</translation>
    </message>
</context>
<context>
    <name>OlvinClock</name>
    <message>
        <source>Umschalten Uhr hoch-/herunter zählen</source>
        <translation>Switch clock between counting up and down</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Weiter</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>OlvinClockConfig</name>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Set + Start</source>
        <translation>Set + Start</translation>
    </message>
    <message>
        <source>Minutenton</source>
        <translation>Minute tone</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Beep</translation>
    </message>
</context>
<context>
    <name>OptionalDateEdit</name>
    <message>
        <source>offen</source>
        <translation>open</translation>
    </message>
</context>
<context>
    <name>Person</name>
    <message>
        <source>Geschlecht</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>Sprache:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Notfall:</source>
        <translation>Emergency:</translation>
    </message>
    <message>
        <source>Notfall Tel,:</source>
        <translation>Emergency phone:</translation>
    </message>
</context>
<context>
    <name>PictureDecoder</name>
    <message>
        <source>Bilder</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, fehlt neben Tesk oder lässt sich nicht starten. Solche Bilder werden nicht angezeigt.</source>
        <translation>The program “tesk_picturedecoder”, which reads pictures such as club logos, is missing next to Tesk or cannot be started. Such pictures are not shown.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder mit eigenem Farbraum liest, fehlt neben Tesk oder lässt sich nicht starten. Solche Bilder werden nicht angezeigt.</source>
        <translation>The program “tesk_picturedecoder_toolkit”, which reads less common pictures such as GIF, BMP or pictures with a colour space of their own, is missing next to Tesk or cannot be started. Such pictures are not shown.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, hat auf mehrere Bilder nacheinander nicht geantwortet. Solche Bilder werden nicht mehr angezeigt, bis Tesk neu gestartet wird.</source>
        <translation>The program “tesk_picturedecoder”, which reads pictures such as club logos, did not answer several pictures in a row. Such pictures are no longer shown until Tesk is started again.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder mit eigenem Farbraum liest, hat auf mehrere Bilder nacheinander nicht geantwortet. Solche Bilder werden nicht mehr angezeigt, bis Tesk neu gestartet wird.</source>
        <translation>The program “tesk_picturedecoder_toolkit”, which reads less common pictures such as GIF, BMP or pictures with a colour space of their own, did not answer several pictures in a row. Such pictures are no longer shown until Tesk is started again.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, ist wieder nicht rechtzeitig gestartet. Solche Bilder werden nicht mehr angezeigt, bis Tesk neu gestartet wird.</source>
        <translation>The program “tesk_picturedecoder”, which reads pictures such as club logos, again did not start in time. Such pictures are no longer shown until Tesk is started again.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder mit eigenem Farbraum liest, ist wieder nicht rechtzeitig gestartet. Solche Bilder werden nicht mehr angezeigt, bis Tesk neu gestartet wird.</source>
        <translation>The program “tesk_picturedecoder_toolkit”, which reads less common pictures such as GIF, BMP or pictures with a colour space of their own, again did not start in time. Such pictures are no longer shown until Tesk is started again.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, ist nicht rechtzeitig gestartet; der Rechner ist vielleicht ausgelastet. Solche Bilder werden vorerst nicht angezeigt, der Start wird später noch einmal versucht.</source>
        <translation>The program “tesk_picturedecoder”, which reads pictures such as club logos, did not start in time; the computer may be busy. Such pictures are not shown for now; starting it is tried again later.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder mit eigenem Farbraum liest, ist nicht rechtzeitig gestartet; der Rechner ist vielleicht ausgelastet. Solche Bilder werden vorerst nicht angezeigt, der Start wird später noch einmal versucht.</source>
        <translation>The program “tesk_picturedecoder_toolkit”, which reads less common pictures such as GIF, BMP or pictures with a colour space of their own, did not start in time; the computer may be busy. Such pictures are not shown for now; starting it is tried again later.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder“, das Bilder wie Vereinslogos liest, wird vom System im strikten Modus (seccomp) gehalten, in dem es keine Bilder lesen kann. Solche Bilder werden nicht angezeigt.</source>
        <translation>The program “tesk_picturedecoder”, which reads pictures such as club logos, is held by the system in strict mode (seccomp), in which it cannot read pictures. Such pictures are not shown.</translation>
    </message>
    <message>
        <source>Das Programm „tesk_picturedecoder_toolkit“, das seltenere Bilder wie GIF, BMP oder Bilder mit eigenem Farbraum liest, wird vom System im strikten Modus (seccomp) gehalten, in dem es keine Bilder lesen kann. Solche Bilder werden nicht angezeigt.</source>
        <translation>The program “tesk_picturedecoder_toolkit”, which reads less common pictures such as GIF, BMP or pictures with a colour space of their own, is held by the system in strict mode (seccomp), in which it cannot read pictures. Such pictures are not shown.</translation>
    </message>
</context>
<context>
    <name>PictureDocument</name>
    <message>
        <source>Dokument erstellen</source>
        <translation>Creating the document</translation>
    </message>
    <message>
        <source>Die Bilder des Dokuments werden gelesen.</source>
        <translation>The document's pictures are being read.</translation>
    </message>
</context>
<context>
    <name>PrintDialog</name>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Ausgabe</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Office</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
</context>
<context>
    <name>PrintPreview</name>
    <message>
        <source>Die PDF-Datei %1 konnte nicht geschrieben werden:
%2</source>
        <translation>The PDF file %1 could not be written:
%2</translation>
    </message>
    <message>
        <source>Es wurde keine Seite gedruckt.</source>
        <translation>No page was printed.</translation>
    </message>
    <message>
        <source>Das Bild %1 konnte nicht gespeichert werden:
%2</source>
        <translation>The picture %1 could not be saved:
%2</translation>
    </message>
    <message>
        <source>Das Bildformat &quot;%1&quot; wird nicht unterstützt oder das Bild ist zu groß.</source>
        <translation>The picture format &quot;%1&quot; is not supported or the picture is too large.</translation>
    </message>
</context>
<context>
    <name>PrinterDialog</name>
    <message>
        <source>Der Druckerdialog konnte nicht geöffnet werden.&lt;br&gt;&lt;br&gt;Wahrscheinlich ist auf dem Computer &lt;b&gt;kein oder kein Standarddrucker&lt;/b&gt; eingerichtet.</source>
        <translation>The printer dialog could not be opened.&lt;br&gt;&lt;br&gt;Probably &lt;b&gt;no printer or no default printer&lt;/b&gt; is set up on this computer.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Are sure you want to delete '%1'?</source>
        <translation>Are sure you want to delete '%1'?</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Paste</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>About Qt</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Bitte wählen Sie die zu exportierenden Personen aus.</source>
        <translation>Please select the persons to export.</translation>
    </message>
    <message>
        <source>Der Adressenexport umfaßt &lt;b&gt;alle hinterlegten Informationen&lt;/b&gt; der ausgwählen Personen und Vereinsverantwortlichen.&lt;p&gt;&lt;b&gt;&lt;font color=&quot;red&quot;&gt;Beachten Sie bei der Weitergabe unbedingt die Datenschutzrichtlinien!&lt;/font&gt;&lt;/b&gt;&lt;p&gt;Wollen Sie die Daten exportieren?</source>
        <translation>The address export contains &lt;b&gt;all stored information&lt;/b&gt; of the selected persons and club officials.&lt;p&gt;&lt;b&gt;&lt;font color=&quot;red&quot;&gt;Make sure to observe the data protection regulations when passing it on!&lt;/font&gt;&lt;/b&gt;&lt;p&gt;Do you want to export the data?</translation>
    </message>
    <message>
        <source>Es wurden %1 Adressen exportiert.</source>
        <translation>%1 addresses were exported.</translation>
    </message>
    <message>
        <source>Es ist jedoch ein Fehler aufgetreten. Bitte kontrollieren Sie die Daten!</source>
        <translation>However, an error occurred. Please check the data!</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abort</translation>
    </message>
</context>
<context>
    <name>QPrintPreviewDialog</name>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Print Preview</translation>
    </message>
</context>
<context>
    <name>QPrintWidget</name>
    <message>
        <source>Printer</source>
        <translation>Printer</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Die benötigte Datei wird heruntergeladen.&lt;br&gt;Dies kann etwas dauern...</source>
        <translation>The file is being downloaded.&lt;br&gt;This may take a while...</translation>
    </message>
</context>
<context>
    <name>ReadFailure</name>
    <message>
        <source>Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden.</source>
        <translation>The file “%1” could not be read to its end.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: der Datenträger meldet einen Fehler beim Lesen.</source>
        <translation>The file “%1” could not be read to its end: the disk reports an error while reading.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: das Programm darf sie nicht lesen.</source>
        <translation>The file “%1” could not be read to its end: the program may not read it.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: ihr Datenträger ist nicht mehr erreichbar.</source>
        <translation>The file “%1” could not be read to its end: its disk can no longer be reached.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden (Fehlernummer %2 des Systems).</source>
        <translation>The file “%1” could not be read to its end (system error number %2).</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht zum Lesen geöffnet werden.</source>
        <translation>The file “%1” could not be opened for reading.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht zum Lesen geöffnet werden: sie existiert nicht.</source>
        <translation>The file “%1” could not be opened for reading: it does not exist.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht zum Lesen geöffnet werden: das Programm darf sie nicht lesen.</source>
        <translation>The file “%1” could not be opened for reading: the program may not read it.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht zum Lesen geöffnet werden: der Datenträger meldet einen Fehler beim Lesen.</source>
        <translation>The file “%1” could not be opened for reading: the disk reports an error while reading.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht zum Lesen geöffnet werden (Fehlernummer %2 des Systems).</source>
        <translation>The file “%1” could not be opened for reading (system error number %2).</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Die Einstellung konnte &lt;b&gt;nicht gespeichert&lt;/b&gt; werden: die Einstellungsdatei&lt;br&gt;'%1'&lt;br&gt;ist nicht beschreibbar.&lt;p&gt;%2</source>
        <translation>The setting could &lt;b&gt;not be saved&lt;/b&gt;: the settings file&lt;br&gt;'%1'&lt;br&gt;cannot be written.&lt;p&gt;%2</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Programmstart</source>
        <translation>Program start</translation>
    </message>
    <message>
        <source>Das Programm &lt;b&gt;%1&lt;/b&gt; scheint &lt;b&gt;schon einmal gestartet&lt;/b&gt; zu sein.&lt;br&gt;Wenn das Programm mehrfach gestartet wird, kann es zu &lt;b&gt;Datenverlusten&lt;/b&gt; kommen! &lt;br&gt;&lt;br&gt;Wollen Sie das Programm &lt;b&gt;trotzdem (noch einmal) starten&lt;/b&gt;?</source>
        <translation>The program &lt;b&gt;%1&lt;/b&gt; seems to be &lt;b&gt;running already&lt;/b&gt;.&lt;br&gt;Running the program more than once may &lt;b&gt;lose data&lt;/b&gt;! &lt;br&gt;&lt;br&gt;Do you want to start the program &lt;b&gt;again anyway&lt;/b&gt;?</translation>
    </message>
</context>
<context>
    <name>SportlerEdit</name>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Kommissär</source>
        <translation>Commissaire</translation>
    </message>
    <message>
        <source>Verantwortlicher</source>
        <translation>Responsible person</translation>
    </message>
    <message>
        <source>Notfall</source>
        <translation>Emergency</translation>
    </message>
    <message>
        <source>Kontaktperson</source>
        <translation>Contact person</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Der Sportler MUSS einen Namen und Vornamen haben!</source>
        <translation>The athlete MUST have a last name and a first name!</translation>
    </message>
    <message>
        <source>Der Sportler MUSS einem Verein zugeordnet sein!</source>
        <translation>The athlete MUST belong to a club!</translation>
    </message>
    <message>
        <source>Der Sportler hat keinen gültigen Jahrgang!</source>
        <translation>The athlete has no valid year of birth!</translation>
    </message>
    <message>
        <source>Der Sportler hat kein gültiges Geschlecht!</source>
        <translation>The athlete has no valid gender!</translation>
    </message>
    <message>
        <source>Der Sportler hat keine gültige Nation!</source>
        <translation>The athlete has no valid nation!</translation>
    </message>
    <message>
        <source>Der Sportler hat keine gültige UCI-ID!</source>
        <translation>The athlete has no valid UCI ID!</translation>
    </message>
    <message>
        <source>Verantwortliche benötigen eine gültige email!</source>
        <translation>Responsible persons need a valid e-mail!</translation>
    </message>
    <message>
        <source>Die Person MUSS eine Funktion (Sportler/Kommissär/Verantwortlicher) haben!</source>
        <translation>The person MUST have a role (athlete/commissaire/responsible person)!</translation>
    </message>
    <message>
        <source>Sind die Sportler identisch und können zusammengeführt werden ?</source>
        <translation>Are the athletes identical, and can they be merged?</translation>
    </message>
    <message>
        <source>Sportlerdaten NEU aus der Datenbank übernommen !</source>
        <translation>Athlete data taken over ANEW from the database!</translation>
    </message>
    <message>
        <source>Die UCI-ID %1 hat bereits %2.&lt;br&gt;Eine UCI-ID ist die Lizenznummer genau einer Person.</source>
        <translation>The UCI ID %1 already belongs to %2.&lt;br&gt;A UCI ID is the licence number of exactly one person.</translation>
    </message>
    <message>
        <source>Trotzdem speichern</source>
        <translation>Save anyway</translation>
    </message>
    <message>
        <source>UCI-ID ändern</source>
        <translation>Change UCI ID</translation>
    </message>
</context>
<context>
    <name>SportlerListing</name>
    <message>
        <source>Personen</source>
        <translation>Persons</translation>
    </message>
</context>
<context>
    <name>TemplateFileDialog</name>
    <message>
        <source>alle Vorlagen</source>
        <translation>all templates</translation>
    </message>
    <message>
        <source>Turniersysteme</source>
        <translation>Tournament systems</translation>
    </message>
    <message>
        <source>Ligasysteme</source>
        <translation>League systems</translation>
    </message>
    <message>
        <source>Vor- und Finalrunde</source>
        <translation>Preliminary and final round</translation>
    </message>
    <message>
        <source>Vorlagen Import</source>
        <translation>Template import</translation>
    </message>
</context>
<context>
    <name>TeskAdminBase</name>
    <message>
        <source>&lt;b&gt;Bitte schliessen Sie die Fenster&lt;/b&gt; mit bearbeiteten Daten.</source>
        <translation>&lt;b&gt;Please close the windows&lt;/b&gt; with edited data.</translation>
    </message>
</context>
<context>
    <name>TeskApplication</name>
    <message>
        <source>Ende Signal</source>
        <translation>End signal</translation>
    </message>
    <message>
        <source>Spielzeit</source>
        <translation>Match time</translation>
    </message>
    <message>
        <source>Verletzung</source>
        <translation>Injury</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>Dieses Programm ermöglicht sowohl die Verwaltung der Vereinsdaten, als auch die Durchführung von Wettkämpfen im Radball und Radpolo</source>
        <translation>This program manages club data and runs competitions in cycle-ball and cycle-polo</translation>
    </message>
    <message>
        <source>alternative Datenbank</source>
        <translation>alternative database</translation>
    </message>
    <message>
        <source>Sie verwenden gerade eine alternative Datenbank.&lt;p&gt; Wollen jetzt auf ihre Standard Daten wechseln?</source>
        <translation>You are using an alternative database.&lt;p&gt; Do you want to switch to your standard data now?</translation>
    </message>
    <message>
        <source>Wettkampf</source>
        <translation>Competition</translation>
    </message>
    <message>
        <source>Sie scheinen gerade den zentral verwalteten Wettkampf &lt;b&gt;%1&lt;/b&gt; durchzuführen.&lt;p&gt;Haben Sie den Wettkampf beendet und wollen jetzt auf ihre eigenen Daten wechseln?</source>
        <translation>You seem to be running the centrally managed competition &lt;b&gt;%1&lt;/b&gt;.&lt;p&gt;Have you finished the competition and do you want to switch to your own data now?</translation>
    </message>
    <message>
        <source>Bitte schliessen Sie alle Editorfenster und versuche es danach noch einmal.</source>
        <translation>Please close all editor windows and then try again.</translation>
    </message>
    <message>
        <source>Bitte exportieren Sie die Daten jetzt und senden diese an den Verantwortlichen.&lt;p&gt;Nach erfolgreicher Speicherung wird auf ihre Daten zurückgeschaltet.</source>
        <translation>Please export the data now and send them to the person in charge.&lt;p&gt;After a successful save the program switches back to your data.</translation>
    </message>
    <message>
        <source>Die Datenbank wurde erfolgreich zurückgeschaltet es stehen ihnen wieder ihre eigenen Daten zur Verfügung</source>
        <translation>The database was switched back successfully; your own data are available again</translation>
    </message>
    <message>
        <source>Bei der Sicherung der Daten scheint etwas schiefgegangen zu sein.&lt;p&gt;Bitte versuchen Sie es erneut.</source>
        <translation>Something seems to have gone wrong while saving the data.&lt;p&gt;Please try again.</translation>
    </message>
    <message>
        <source>Die Datei &lt;b&gt;%1&lt;/b&gt; ist keine abspielbare Tondatei.&lt;p&gt;Bitte wählen Sie eine WAV-Datei (PCM). Das bisherige Ende Signal bleibt eingestellt.</source>
        <translation>The file &lt;b&gt;%1&lt;/b&gt; is not a playable sound file.&lt;p&gt;Please choose a WAV file (PCM). The previous end signal stays in use.</translation>
    </message>
</context>
<context>
    <name>TeskCardInput</name>
    <message>
        <source>Grund</source>
        <translation>Reason</translation>
    </message>
</context>
<context>
    <name>TeskCardReason</name>
    <message>
        <source>gelbe Karte</source>
        <translation>yellow card</translation>
    </message>
    <message>
        <source>gelb-rote Karte</source>
        <translation>yellow-red card</translation>
    </message>
    <message>
        <source>rote Karte</source>
        <translation>red card</translation>
    </message>
</context>
<context>
    <name>TeskCardReasonAdmin</name>
    <message>
        <source>Karten Ursachen bearbeiten</source>
        <translation>Edit card reasons</translation>
    </message>
</context>
<context>
    <name>TeskCardReasonEdit</name>
    <message>
        <source>Karten Ursache</source>
        <translation>Card reason</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Der Text darf nicht LEER sein.</source>
        <translation>The text must not be EMPTY.</translation>
    </message>
</context>
<context>
    <name>TeskCardReasonListing</name>
    <message>
        <source>Karten Ursache</source>
        <translation>Card reason</translation>
    </message>
</context>
<context>
    <name>TeskCertificateExport</name>
    <message>
        <source>Kein Dateiname angegeben</source>
        <translation>No file name given</translation>
    </message>
    <message>
        <source>Ungültige Wettbewerbsdaten</source>
        <translation>Invalid competition data</translation>
    </message>
    <message>
        <source>Urkunden</source>
        <translation>Certificates</translation>
    </message>
</context>
<context>
    <name>TeskClubDataAdmin</name>
    <message>
        <source>Vereinsdaten bearbeiten</source>
        <translation>Edit club data</translation>
    </message>
    <message>
        <source>nur Verein</source>
        <translation>only club</translation>
    </message>
    <message>
        <source>ermöglicht den Adress export</source>
        <translation>allows the address export</translation>
    </message>
    <message>
        <source>Meldung</source>
        <translation>Entry</translation>
    </message>
    <message>
        <source>Meldeverein</source>
        <translation>Entering club</translation>
    </message>
    <message>
        <source>Liga</source>
        <translation>League</translation>
    </message>
    <message>
        <source>Saison:</source>
        <translation>Season:</translation>
    </message>
    <message>
        <source>Spielstätte:</source>
        <translation>Venue:</translation>
    </message>
    <message>
        <source>Meldungsart</source>
        <translation>Kind of entry</translation>
    </message>
    <message>
        <source>ermöglicht den Export</source>
        <translation>allows the export</translation>
    </message>
    <message>
        <source>&lt;b&gt;Bitte schliessen Sie die Fenster&lt;/b&gt; mit bearbeiteten Daten.</source>
        <translation>&lt;b&gt;Please close the windows&lt;/b&gt; with edited data.</translation>
    </message>
    <message>
        <source>Ligasaison</source>
        <translation>League season</translation>
    </message>
    <message>
        <source>Turnier</source>
        <translation>Tournament</translation>
    </message>
    <message>
        <source>Der Meldeverein '%1' wurde gelöscht. Bitte wählen Sie einen Meldeverein.</source>
        <translation>The entering club '%1' was deleted. Please choose an entering club.</translation>
    </message>
</context>
<context>
    <name>TeskClubDataWindow</name>
    <message>
        <source>Vereinsdaten</source>
        <translation>Club data</translation>
    </message>
</context>
<context>
    <name>TeskCompetition</name>
    <message>
        <source>Logos der Mannschaften</source>
        <translation>Team logos</translation>
    </message>
    <message>
        <source>Die Logos der Mannschaften werden gelesen.</source>
        <translation>The teams' logos are being read.</translation>
    </message>
    <message>
        <source>Liga</source>
        <translation>League</translation>
    </message>
    <message>
        <source>Turnier</source>
        <translation>Tournament</translation>
    </message>
    <message>
        <source>Vor- und Finalrunde</source>
        <translation>Preliminary and final round</translation>
    </message>
    <message>
        <source>WorldCup</source>
        <translation>World Cup</translation>
    </message>
    <message>
        <source>unbekannt</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Vorlage</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Vorbereitung</source>
        <translation>Preparation</translation>
    </message>
    <message>
        <source>aktuell</source>
        <translation>current</translation>
    </message>
    <message>
        <source>beendet</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>Die Spielnummer %1 ist mehrfach vergeben. Der Wettbewerb wurde nicht gespeichert.</source>
        <translation>The match number %1 is used more than once. The competition was not saved.</translation>
    </message>
    <message>
        <source>Spiel %1 (Spieltag %2, Gruppe %3) liegt außerhalb des gültigen Bereichs und wurde nicht geladen.</source>
        <translation>Match %1 (match day %2, group %3) is outside the valid range and was not loaded.</translation>
    </message>
    <message>
        <source>Die Spielnummer %1 ist mehrfach vorhanden; nur das erste Spiel wurde geladen.</source>
        <translation>The match number %1 occurs more than once; only the first match was loaded.</translation>
    </message>
    <message>
        <source>Spiel %1 hat ungültige Mannschaften und wurde nicht geladen.</source>
        <translation>Match %1 has invalid teams and was not loaded.</translation>
    </message>
    <message>
        <source>Einstellungen für Spieltag %1, Gruppe %2 liegen außerhalb des gültigen Bereichs und wurden übergangen.</source>
        <translation>The settings for match day %1, group %2 are outside the valid range and were skipped.</translation>
    </message>
    <message>
        <source>Einstellung %1 (Spieltag %2, Gruppe %3) liegt außerhalb des gültigen Bereichs und wurde übergangen.</source>
        <translation>Setting %1 (match day %2, group %3) is outside the valid range and was skipped.</translation>
    </message>
    <message>
        <source>Mannschaft %1 wurde nicht zugewiesen</source>
        <translation>Team %1 was not assigned</translation>
    </message>
    <message>
        <source>Die Mannschaft %1 existiert nicht</source>
        <translation>The team %1 does not exist</translation>
    </message>
    <message>
        <source>Mannschaft '%1' ist mehrfach enthalten (%2)</source>
        <translation>Team '%1' is included more than once (%2)</translation>
    </message>
    <message>
        <source>Der Mannschaftsname '%1' ist mehrfach enthalten</source>
        <translation>The team name '%1' is included more than once</translation>
    </message>
    <message>
        <source>Für diesen Wettbewerb sind Parameter von &lt;b&gt;%1&lt;/b&gt; hinterlegt, aber</source>
        <translation>Parameters of &lt;b&gt;%1&lt;/b&gt; are stored for this competition, but</translation>
    </message>
    <message>
        <source>Es liegen bereits Ergebnisse vor.</source>
        <translation>There are results already.</translation>
    </message>
    <message>
        <source>normale Wettbewerbe können nciht als Template abgelegt werden</source>
        <translation>normal competitions cannot be stored as a template</translation>
    </message>
    <message>
        <source>Spielnummer %1 doppelt vergeben</source>
        <translation>match number %1 used twice</translation>
    </message>
    <message>
        <source>Ranglisten definition müssen am Ende stehen!</source>
        <translation>Ranking definitions must come at the end!</translation>
    </message>
    <message>
        <source>Fehler Rang</source>
        <translation>Error in rank</translation>
    </message>
    <message>
        <source>Fehler Mannschaft</source>
        <translation>Error in team</translation>
    </message>
    <message>
        <source>falsches Dateiformat</source>
        <translation>wrong file format</translation>
    </message>
    <message>
        <source>%1. Spieltag</source>
        <translation>Match day %1</translation>
    </message>
    <message>
        <source>Vorrunde</source>
        <translation>Preliminary round</translation>
    </message>
    <message>
        <source>Finale</source>
        <translation>Final</translation>
    </message>
    <message>
        <source>Die Datei existiert nicht</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>Die Datei kann nicht gelesen werden!</source>
        <translation>The file cannot be read!</translation>
    </message>
    <message>
        <source>Die Datei ist zu groß! Eine Turnierdefinition darf höchstens 1 MB umfassen.</source>
        <translation>The file is too large! A tournament definition may be at most 1 MB.</translation>
    </message>
    <message>
        <source>fehlerhafter Eintrag auf Zeile %1</source>
        <translation>faulty entry on line %1</translation>
    </message>
    <message>
        <source>Das Lesen der Logos wurde abgebrochen. Die Mannschaften werden ohne ihre Logos gezeigt.</source>
        <translation>Reading the logos was cancelled. The teams are shown without their logos.</translation>
    </message>
</context>
<context>
    <name>TeskCompetitionAdmin</name>
    <message>
        <source>Wettbewerbe bearbeiten</source>
        <translation>Edit competitions</translation>
    </message>
    <message>
        <source>Erzeugt die Stammdaten der ausgewählten Wettbewerbe für %1.</source>
        <translation>Creates the master data of the selected competitions for %1.</translation>
    </message>
    <message>
        <source>New competition</source>
        <translation>New competition</translation>
    </message>
    <message>
        <source>Die Vorlage kann nicht geladen werden.</source>
        <translation>The template cannot be loaded.</translation>
    </message>
    <message>
        <source>Vorbereitung: </source>
        <translation>Preparation: </translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
</context>
<context>
    <name>TeskCompetitionAdmin_DialogNew</name>
    <message>
        <source>Bitte wählen Sie, wie der neue Wettbewerb angelegt werden soll. </source>
        <translation>Please choose how the new competition is to be created. </translation>
    </message>
    <message>
        <source>basiered auf &lt;b&gt;Vorlage&lt;/b&gt;:</source>
        <translation>based on a &lt;b&gt;template&lt;/b&gt;:</translation>
    </message>
    <message>
        <source>basiered auf &lt;b&gt;Import&lt;/b&gt; einer CSV, LIG oder TESK Datei</source>
        <translation>based on the &lt;b&gt;import&lt;/b&gt; of a CSV, LIG or TESK file</translation>
    </message>
</context>
<context>
    <name>TeskCompetitionEdit</name>
    <message>
        <source>tagesaktuelle Ergebnisse auf </source>
        <translation>today's results at </translation>
    </message>
    <message>
        <source>Mannschaften</source>
        <translation>Teams</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>MM/dd/yyyy</translation>
    </message>
    <message>
        <source>Die Daten wurden bearbeitet!&lt;br&gt;Bitte speichern Sie diese vor dem Drucken ab.</source>
        <translation>The data have been edited!&lt;br&gt;Please save them before printing.</translation>
    </message>
    <message>
        <source>XML export</source>
        <translation>XML export</translation>
    </message>
    <message>
        <source>Die Daten wurden bearbeitet!&lt;p&gt;Bitte speichern Sie diese vor dem Export ab.</source>
        <translation>The data have been edited!&lt;p&gt;Please save them before exporting.</translation>
    </message>
    <message>
        <source>Cycleball export</source>
        <translation>Cycleball export</translation>
    </message>
    <message>
        <source>Urkunden</source>
        <translation>Certificates</translation>
    </message>
    <message>
        <source>Homepage export</source>
        <translation>Homepage export</translation>
    </message>
    <message>
        <source>Die Daten wurden bearbeitet!&lt;br&gt;Bitte speichern Sie diese vor dem Export ab.</source>
        <translation>The data have been edited!&lt;br&gt;Please save them before exporting.</translation>
    </message>
    <message>
        <source>Wollen Sie die Wettkampfdatei jetzt an alle Verantwortlichen schicken?</source>
        <translation>Do you want to send the competition file to all responsible persons now?</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>Mail</translation>
    </message>
    <message>
        <source>Diese Angaben sind keine gültigen E-Mail-Adressen und werden nicht verwendet:
%1</source>
        <translation>These entries are not valid e-mail addresses and are not used:
%1</translation>
    </message>
    <message>
        <source>Es gibt keine gültige E-Mail-Adresse eines Verantwortlichen. Die Mail wird nicht erstellt.</source>
        <translation>There is no valid e-mail address of a responsible person. The mail is not created.</translation>
    </message>
    <message>
        <source>Tesk Wettkampfdaten %1</source>
        <translation>Tesk competition data %1</translation>
    </message>
    <message>
        <source>Wettkampf</source>
        <translation>Competition</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>Homepage</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Der Wettkampf konnte nicht neu gespeichert werden.</source>
        <translation>The competition could not be saved as a new one.</translation>
    </message>
    <message>
        <source>Der Wettkampf kann nicht überführt werden!&lt;br&gt;&lt;p&gt;%1</source>
        <translation>The competition cannot be moved to the new state!&lt;br&gt;&lt;p&gt;%1</translation>
    </message>
    <message>
        <source>Der Wettkampf wird jetzt in den neuen Zustand überführt !&lt;br&gt;&lt;p&gt;Die Daten werden gespeichert und dieser Dialog geschlossen.&lt;br&gt;Der Wettkampf steht dann in der entsprechenden Liste zur weiteren Bearbeitung zur Verfügung.</source>
        <translation>The competition is now moved to the new state!&lt;br&gt;&lt;p&gt;The data are saved and this dialog is closed.&lt;br&gt;The competition is then available for further work in the corresponding list.</translation>
    </message>
    <message>
        <source>Der Wettkampf konnte nicht gespeichert werden und bleibt im bisherigen Zustand.</source>
        <translation>The competition could not be saved and stays in its previous state.</translation>
    </message>
    <message>
        <source>update</source>
        <translation>update</translation>
    </message>
    <message>
        <source>Die Anzahl der Tage passt nicht zum Wettkampf!</source>
        <translation>The number of days does not match the competition!</translation>
    </message>
    <message>
        <source>Die Daten sind identisch oder es wurden keine Unterschiede übernommen.</source>
        <translation>The data are identical or no differences were taken over.</translation>
    </message>
    <message>
        <source>Optionen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Disziplin</source>
        <translation>Discipline</translation>
    </message>
    <message>
        <source>Altersklasse</source>
        <translation>Age class</translation>
    </message>
    <message>
        <source>strikt</source>
        <translation>strict</translation>
    </message>
    <message>
        <source>Rangpunkte</source>
        <translation>Ranking points</translation>
    </message>
    <message>
        <source>Zeiten [min]</source>
        <translation>Times [min]</translation>
    </message>
    <message>
        <source>Spiel</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>Verletzung</source>
        <translation>Injury</translation>
    </message>
    <message>
        <source>Anzeigename</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>Team Logo</source>
        <translation>Team logo</translation>
    </message>
    <message>
        <source>Verantwortlich</source>
        <translation>Responsible</translation>
    </message>
    <message>
        <source>Bemerkungen</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>Fußzeile</source>
        <translation>Footer</translation>
    </message>
    <message>
        <source>Nenngeld</source>
        <translation>Entry fee</translation>
    </message>
    <message>
        <source>Domäne</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>Kürzel</source>
        <translation>Short name</translation>
    </message>
    <message>
        <source>Saison</source>
        <translation>Season</translation>
    </message>
    <message>
        <source>ignoriere 'außer Konkurrenz'</source>
        <translation>ignore 'out of competition'</translation>
    </message>
    <message>
        <source>ignoriert die AK Markierung und behandelt alle Teams als regulaer</source>
        <translation>ignores the OC mark and treats all teams as regular</translation>
    </message>
    <message>
        <source>Teamname</source>
        <translation>Team name</translation>
    </message>
    <message>
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
    <message>
        <source>Nation lang</source>
        <translation>Nation (long)</translation>
    </message>
    <message>
        <source>Verein</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>Verband</source>
        <translation>Federation</translation>
    </message>
    <message>
        <source>kein Logo</source>
        <translation>no logo</translation>
    </message>
    <message>
        <source>Ersatzspieler</source>
        <translation>Substitutes</translation>
    </message>
</context>
<context>
    <name>TeskCompetitionListing</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Das Erstellen neuer %1 ist z.Z. noch nicht implementiert!&lt;br&gt;Bitte verwenden Sie den Import.</source>
        <translation>Creating new %1 is not implemented yet!&lt;br&gt;Please use the import.</translation>
    </message>
</context>
<context>
    <name>TeskCompetitionTemplateAdmin</name>
    <message>
        <source>Spielsysteme bearbeiten</source>
        <translation>Edit game systems</translation>
    </message>
    <message>
        <source>Radball-Ergebnisse Österreich</source>
        <translation>Austrian cycle-ball results</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Link zur Ergebnisseite des Wettbewerbs auf %1:

Die Startadresse der Seite allein genügt nicht.</source>
        <translation>Link to the competition's results page on %1:

The site's start address alone is not enough.</translation>
    </message>
</context>
<context>
    <name>TeskDB</name>
    <message>
        <source>Der Sportler ist noch in Teams enthalten!</source>
        <translation>The athlete is still a member of teams!</translation>
    </message>
    <message>
        <source>Das Team ist in aktiven Wettbewerben enthalten.</source>
        <translation>The team takes part in active competitions.</translation>
    </message>
    <message>
        <source>2er Radball</source>
        <translation>2-player cycle-ball</translation>
    </message>
    <message>
        <source>2er Radpolo</source>
        <translation>2-player cycle-polo</translation>
    </message>
    <message>
        <source>5er Radball</source>
        <translation>5-player cycle-ball</translation>
    </message>
    <message>
        <source>Schüler U11</source>
        <translation>Pupils U11</translation>
    </message>
    <message>
        <source>Schüler U13</source>
        <translation>Pupils U13</translation>
    </message>
    <message>
        <source>Schüler U15</source>
        <translation>Pupils U15</translation>
    </message>
    <message>
        <source>Jugend U17</source>
        <translation>Youth U17</translation>
    </message>
    <message>
        <source>Junioren U19</source>
        <translation>Juniors U19</translation>
    </message>
    <message>
        <source>Elite U23</source>
        <translation>Elite U23</translation>
    </message>
    <message>
        <source>Elite</source>
        <translation>Elite</translation>
    </message>
    <message>
        <source>unbekannt</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Das Team ist noch in gespeicherten Wettbewerben enthalten.</source>
        <translation>The team is still used in stored competitions.</translation>
    </message>
</context>
<context>
    <name>TeskDocCreator</name>
    <message>
        <source>Nenngeldquittung</source>
        <translation>Entry fee receipt</translation>
    </message>
    <message>
        <source>+ Porto</source>
        <translation>+ Postage</translation>
    </message>
    <message>
        <source>Unterschrift Empfänger</source>
        <translation>Signature of recipient</translation>
    </message>
    <message>
        <source>Spielplan</source>
        <translation>Match plan</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>Layout:</translation>
    </message>
    <message>
        <source>Mannschaftsübersicht</source>
        <translation>Team overview</translation>
    </message>
    <message>
        <source>Gesamtrangliste</source>
        <translation>Overall ranking</translation>
    </message>
    <message>
        <source>Spieltag:</source>
        <translation>Match day:</translation>
    </message>
    <message>
        <source>keiner</source>
        <translation>none</translation>
    </message>
    <message>
        <source>alle</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Mannschaften</source>
        <translation>Teams</translation>
    </message>
    <message>
        <source>Rangliste</source>
        <translation>Ranking</translation>
    </message>
    <message>
        <source>Regelungen</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>am:</source>
        <translation>on:</translation>
    </message>
    <message>
        <source>Spielort:</source>
        <translation>Venue:</translation>
    </message>
    <message>
        <source>Spiele</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>MM/dd/yyyy</translation>
    </message>
    <message>
        <source>Gruppe %1</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>offen</source>
        <translation>open</translation>
    </message>
    <message>
        <source>erstellt mit Tesk %1</source>
        <translation>created with Tesk %1</translation>
    </message>
    <message>
        <source>Nenngeld</source>
        <translation>Entry fees</translation>
    </message>
    <message>
        <source>Übersicht</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>alle Vereine</source>
        <translation>all clubs</translation>
    </message>
    <message>
        <source>Verein</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>gezahlt</source>
        <translation>paid</translation>
    </message>
    <message>
        <source>Gesamt:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Lizenzkontrolle</source>
        <translation>Licence check</translation>
    </message>
    <message>
        <source>Spielort</source>
        <translation>Venue</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Uhr</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Mannschaft</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Name, Vorname</source>
        <translation>Last name, first name</translation>
    </message>
    <message>
        <source>Geb-Jahr</source>
        <translation>Year of birth</translation>
    </message>
    <message>
        <source>Ersatzspieler/in</source>
        <translation>Substitute player</translation>
    </message>
    <message>
        <source>Nur zur internen Verwendung</source>
        <translation>For internal use only</translation>
    </message>
    <message>
        <source>Ersatzspieler</source>
        <translation>Substitutes</translation>
    </message>
    <message>
        <source>Spieler Details</source>
        <translation>Player details</translation>
    </message>
    <message>
        <source>Termine</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>Spielstätte</source>
        <translation>Venue</translation>
    </message>
    <message>
        <source>hh:mm</source>
        <translation>hh:mm</translation>
    </message>
</context>
<context>
    <name>TeskHttpImport</name>
    <message>
        <source>Der Link %1 kann nicht geholt werden: es werden nur Adressen mit http:// oder https:// gelesen.</source>
        <translation>The link %1 cannot be fetched: only addresses beginning with http:// or https:// are read.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>hole Daten von</source>
        <translation>fetching data from</translation>
    </message>
    <message>
        <source>Keine Antwort von %1 in der vorgesehenen Zeit.</source>
        <translation>No answer from %1 in the time allowed.</translation>
    </message>
    <message>
        <source>Der Abruf von %1 wurde abgebrochen.</source>
        <translation>The fetch of %1 was cancelled.</translation>
    </message>
</context>
<context>
    <name>TeskImportDialog</name>
    <message>
        <source>Der Wettbewerb existiert bereits - es handelt sich wahrscheinlich um ein Update!</source>
        <translation>The competition exists already - this is probably an update!</translation>
    </message>
    <message>
        <source>Wollen Sie den Wettbewerb jetzt &lt;b&gt;durchführen&lt;/b&gt;?</source>
        <translation>Do you want to &lt;b&gt;run&lt;/b&gt; the competition now?</translation>
    </message>
    <message>
        <source>Wollen Sie die Daten &lt;b&gt;importieren&lt;/b&gt;?</source>
        <translation>Do you want to &lt;b&gt;import&lt;/b&gt; the data?</translation>
    </message>
    <message>
        <source>Der Import wurde abgebrochen</source>
        <translation>The import was cancelled</translation>
    </message>
    <message>
        <source>Die Datenbank wurde nicht verändert.</source>
        <translation>The database was not changed.</translation>
    </message>
    <message>
        <source>WETTBEWERB</source>
        <translation>COMPETITION</translation>
    </message>
    <message>
        <source>Meldedaten</source>
        <translation>Entry data</translation>
    </message>
    <message>
        <source>Es existiert bereits &lt;b&gt;gleichnamiger Wettkampf&lt;/b&gt;!&lt;p&gt;zuletzt bearbeitet: &lt;b&gt;%1&lt;/b&gt;&lt;p&gt;Wollen Sie den existierenden Wettkampf &lt;b&gt;fortsetzen?&lt;/b&gt;</source>
        <translation>A &lt;b&gt;competition of the same name&lt;/b&gt; exists already!&lt;p&gt;last edited: &lt;b&gt;%1&lt;/b&gt;&lt;p&gt;Do you want to &lt;b&gt;continue&lt;/b&gt; the existing competition?</translation>
    </message>
    <message>
        <source>Nicht zugeordnet</source>
        <translation>Not assigned</translation>
    </message>
    <message>
        <source>(diese Plätze bleiben im Wettbewerb leer, bitte prüfen):</source>
        <translation>(these places stay empty in the competition, please check):</translation>
    </message>
    <message>
        <source>Nur die in den Editoren schon gespeicherten Daten bleiben erhalten.</source>
        <translation>Only the data already saved in the editors are kept.</translation>
    </message>
    <message>
        <source>(nicht importiert, bitte prüfen):</source>
        <translation>(not imported, please check):</translation>
    </message>
    <message>
        <source>Kontakt:</source>
        <translation>Contact:</translation>
    </message>
    <message>
        <source>Logos nicht übernommen</source>
        <translation>Logos not taken</translation>
    </message>
    <message>
        <source>(ein schon gespeichertes Logo des Vereins bleibt, bitte prüfen):</source>
        <translation>(a logo the club already has stays; please check):</translation>
    </message>
</context>
<context>
    <name>TeskLocationAdmin</name>
    <message>
        <source>Spielstätten bearbeiten</source>
        <translation>Edit venues</translation>
    </message>
</context>
<context>
    <name>TeskLocationData</name>
    <message>
        <source>Die Spielstätte wird noch in Spielgruppen dieser Wettbewerbe verwendet: %1</source>
        <translation>The venue is still used by match groups of these competitions: %1</translation>
    </message>
</context>
<context>
    <name>TeskLocationEdit</name>
    <message>
        <source>Spielstätte bearbeiten</source>
        <translation>Edit venue</translation>
    </message>
    <message>
        <source>Hallenname</source>
        <translation>Hall name</translation>
    </message>
    <message>
        <source>Verein</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>Die Location MUSS einen Namen haben!</source>
        <translation>The venue MUST have a name!</translation>
    </message>
    <message>
        <source>Die Location MUSS ein Strasse haben!</source>
        <translation>The venue MUST have a street!</translation>
    </message>
    <message>
        <source>Die Location MUSS einen Ort haben!</source>
        <translation>The venue MUST have a city!</translation>
    </message>
    <message>
        <source>Die Location MUSS einem Verein zugeordnet sein!</source>
        <translation>The venue MUST belong to a club!</translation>
    </message>
</context>
<context>
    <name>TeskLocationListing</name>
    <message>
        <source>Spielstätten</source>
        <translation>Venues</translation>
    </message>
    <message>
        <source>Verein</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>Verband</source>
        <translation>Federation</translation>
    </message>
    <message>
        <source>Ort</source>
        <translation>City</translation>
    </message>
    <message>
        <source>Hallenname</source>
        <translation>Hall name</translation>
    </message>
</context>
<context>
    <name>TeskMainWindow</name>
    <message>
        <source>Die aktuelle Aktion kann nicht unterbrochen werden!&lt;br&gt;&lt;br&gt;&lt;b&gt;Sie müssen die laufende Aktion erst abschließen bevor Sie zum Hauptmenü wechseln können!&lt;/b&gt;</source>
        <translation>The current action cannot be interrupted!&lt;br&gt;&lt;br&gt;&lt;b&gt;You must finish the running action before you can return to the main menu!&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;Es ist keine Datenbank geöffnet. Bitte öffnen oder erstellen Sie eine Datenbank über das Menü &lt;b&gt;Datei&lt;/b&gt;.</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;No database is open. Please open or create a database through the &lt;b&gt;File&lt;/b&gt; menu.</translation>
    </message>
</context>
<context>
    <name>TeskMasterDataWindow</name>
    <message>
        <source>Tesk-Qt</source>
        <translation>Tesk-Qt</translation>
    </message>
    <message>
        <source>Vereinsdaten</source>
        <translation>Club data</translation>
    </message>
    <message>
        <source>Spielklassen</source>
        <translation>Divisions</translation>
    </message>
    <message>
        <source>Verbände</source>
        <translation>Federations</translation>
    </message>
    <message>
        <source>Nationen</source>
        <translation>Nations</translation>
    </message>
    <message>
        <source>Spielstätten</source>
        <translation>Venues</translation>
    </message>
    <message>
        <source>Karten-Ursachen</source>
        <translation>Card reasons</translation>
    </message>
    <message>
        <source>Rangpunkte-
Systeme</source>
        <translation>Ranking point
systems</translation>
    </message>
    <message>
        <source>Turnier-Systeme</source>
        <translation>Tournament systems</translation>
    </message>
    <message>
        <source>Liga-Systeme</source>
        <translation>League systems</translation>
    </message>
    <message>
        <source>Wettbewerbe</source>
        <translation>Competitions</translation>
    </message>
</context>
<context>
    <name>TeskMatch</name>
    <message>
        <source>AK</source>
        <translation>OC</translation>
    </message>
    <message>
        <source>Gewinner Spiel</source>
        <translation>Winner of match</translation>
    </message>
    <message>
        <source>Verlierer Spiel</source>
        <translation>Loser of match</translation>
    </message>
    <message>
        <source>Gruppe</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Halbzeit</source>
        <translation>Half-time</translation>
    </message>
    <message>
        <source>Verlängerung</source>
        <translation>Extra time</translation>
    </message>
    <message>
        <source>4m Schießen</source>
        <translation>4 m shoot-out</translation>
    </message>
    <message>
        <source>Endergebnis</source>
        <translation>Final result</translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Points</translation>
    </message>
</context>
<context>
    <name>TeskMatchDayEdit</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>update</source>
        <translation>update</translation>
    </message>
    <message>
        <source>Die Anzahl der Gruppen passt nicht zum Spieltag</source>
        <translation>The number of groups does not match the match day</translation>
    </message>
    <message>
        <source>%1 Gruppen, </source>
        <translation>%1 groups, </translation>
    </message>
    <message>
        <source>Mannschaften</source>
        <translation>teams</translation>
    </message>
    <message>
        <source>Spiele</source>
        <translation>matches</translation>
    </message>
    <message>
        <source>Wollen Sie jetzt die &lt;b&gt;Daten abspeichern&lt;/b&gt; und alle &lt;b&gt;Spielergebnisse&lt;/b&gt; von '&lt;b&gt;%1&lt;/b&gt;' vor Veränderung schützen?</source>
        <translation>Do you want to &lt;b&gt;save the data&lt;/b&gt; now and protect all &lt;b&gt;match results&lt;/b&gt; of '&lt;b&gt;%1&lt;/b&gt;' against changes?</translation>
    </message>
    <message>
        <source>ACHTUNG:&lt;br&gt;Es sind noch nicht alle Spiele abgeschlossen!</source>
        <translation>ATTENTION:&lt;br&gt;Not all matches are finished yet!</translation>
    </message>
    <message>
        <source>Ergebnisse schützen</source>
        <translation>Protect results</translation>
    </message>
    <message>
        <source>Der Spieltag konnte nicht gespeichert werden und bleibt offen.</source>
        <translation>The match day could not be saved and stays open.</translation>
    </message>
</context>
<context>
    <name>TeskMatchEdit</name>
    <message>
        <source>Ergebnis Spiel: </source>
        <translation>Result match: </translation>
    </message>
</context>
<context>
    <name>TeskMatchEditBase</name>
    <message>
        <source>Die Daten wurden bearbeitet, aber noch nicht gespeichert.&lt;br&gt;&lt;br&gt;Was wollen Sie tun?</source>
        <translation>The data have been edited but not saved yet.&lt;br&gt;&lt;br&gt;What do you want to do?</translation>
    </message>
</context>
<context>
    <name>TeskMatchGroupEdit</name>
    <message>
        <source>Mannschaften</source>
        <translation>Teams</translation>
    </message>
    <message>
        <source>Ersatzspieler</source>
        <translation>Substitutes</translation>
    </message>
    <message>
        <source>Spiele</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>Liveeingabe mit Publikumsanzeige</source>
        <translation>Live entry with audience display</translation>
    </message>
    <message>
        <source>Teams aktualisieren</source>
        <translation>Update teams</translation>
    </message>
    <message>
        <source>Termin</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Ausrichter</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>alle</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Sportstätte</source>
        <translation>Venue</translation>
    </message>
    <message>
        <source>Chief</source>
        <translation>Chief</translation>
    </message>
    <message>
        <source>Kommissäre</source>
        <translation>Commissaires</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Das Ergebnis von Spiel %1 konnte &lt;b&gt;nicht gespeichert&lt;/b&gt; werden.&lt;p&gt;Es bleibt im Eingabefenster; bitte erneut speichern.</source>
        <translation>The result of match %1 could &lt;b&gt;not be saved&lt;/b&gt;.&lt;p&gt;It stays in the entry window; please save again.</translation>
    </message>
    <message>
        <source>Das Spiel enthält noch &lt;b&gt;symbolische Mannschaften&lt;/b&gt; (Gewinner/Verlierer/Platzierung Vorrunde) und kann nicht gewertet werden!&lt;p&gt;Bitte die Mannschaften aktualisieren.</source>
        <translation>The match still contains &lt;b&gt;symbolic teams&lt;/b&gt; (winner/loser/place of the preliminary round) and cannot be scored!&lt;p&gt;Please update the teams.</translation>
    </message>
    <message>
        <source>Das nächste Spiel enthält noch &lt;b&gt;symbolische Mannschaften&lt;/b&gt; (Gewinner/Verlierer/Platzierung Vorrunde) und kann nicht gewertet werden!&lt;p&gt;Bitte die Mannschaften aktualisieren.</source>
        <translation>The next match still contains &lt;b&gt;symbolic teams&lt;/b&gt; (winner/loser/place of the preliminary round) and cannot be scored!&lt;p&gt;Please update the teams.</translation>
    </message>
    <message>
        <source>Die Vorrundenspiele sind noch nicht beendet&lt;br&gt;und die &lt;b&gt;Vorrunde noch nicht geschützt&lt;/b&gt;</source>
        <translation>The preliminary matches are not finished yet&lt;br&gt;and the &lt;b&gt;preliminary round is not yet protected&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Ort</source>
        <translation>Venue</translation>
    </message>
    <message>
        <source>Jury</source>
        <translation>Jury</translation>
    </message>
    <message>
        <source>Vorkommnisse</source>
        <translation>Incidents</translation>
    </message>
    <message>
        <source>Ersatz</source>
        <translation>Substitute</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Wollen Sie die Unterschiede &lt;b&gt;übernehmen?</source>
        <translation>Do you want to &lt;b&gt;accept the differences?</translation>
    </message>
    <message>
        <source>Datenaustausch mit</source>
        <translation>Data exchange with</translation>
    </message>
    <message>
        <source>Erneut senden</source>
        <translation>Send again</translation>
    </message>
    <message>
        <source>Spiel %1: %2 - %3: %4</source>
        <translation>Match %1: %2 - %3: %4</translation>
    </message>
    <message numerus="yes">
        <source>%n Ergebnis(se) nicht übertragen</source>
        <translation>
            <numerusform>%n result not transmitted</numerusform>
            <numerusform>%n results not transmitted</numerusform>
        </translation>
    </message>
    <message>
        <source>Alle Vorrundenspiele sind beendet, aber die &lt;b&gt;Vorrunde ist noch nicht geschützt&lt;/b&gt;.&lt;br&gt;Bitte schützen Sie zuerst die Vorrunde.</source>
        <translation>All preliminary matches are finished, but the &lt;b&gt;preliminary round is not yet protected&lt;/b&gt;.&lt;br&gt;Please protect the preliminary round first.</translation>
    </message>
    <message>
        <source>Sendet die nicht übertragenen Ergebnisse noch einmal.</source>
        <translation>Sends the results that were not transmitted once more.</translation>
    </message>
    <message>
        <source>Trotzdem erneut senden</source>
        <translation>Send again anyway</translation>
    </message>
    <message>
        <source>Sendet die Ergebnisse, die vielleicht angekommen sind, noch einmal. Ein schon angekommenes Ergebnis wird dabei mit demselben Stand überschrieben; ein auf %1 inzwischen geändertes Ergebnis ebenfalls.</source>
        <translation>Sends the results that may have arrived once more. A result that has already arrived is overwritten with the same score; so is a result changed on %1 in the meantime.</translation>
    </message>
    <message numerus="yes">
        <source>%n Ergebnis(se) wurde(n) nicht an %1 übertragen.</source>
        <translation>
            <numerusform>%n result was not transmitted to %1.</numerusform>
            <numerusform>%n results were not transmitted to %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Ergebnis(se) ist/sind vielleicht angekommen; bitte auf %1 nachsehen.</source>
        <translation>
            <numerusform>%n result may have arrived; please check on %1.</numerusform>
            <numerusform>%n results may have arrived; please check on %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Soll die Verbindung trotzdem beendet werden?</source>
        <translation>End the connection anyway?</translation>
    </message>
    <message numerus="yes">
        <source>%n Ergebnis(se) vielleicht angekommen - bitte auf %1 nachsehen</source>
        <translation>
            <numerusform>%n result may have arrived - please check on %1</numerusform>
            <numerusform>%n results may have arrived - please check on %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TeskMatchLiveEdit</name>
    <message>
        <source>Spielzeit</source>
        <translation>Play time</translation>
    </message>
    <message>
        <source>Verletzung</source>
        <translation>Injury</translation>
    </message>
    <message>
        <source>Ersatzspieler</source>
        <translation>Substitutes</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Ergebnis Spiel: </source>
        <translation>Result match: </translation>
    </message>
</context>
<context>
    <name>TeskMatchTable</name>
    <message>
        <source>Das Spiel enthält noch &lt;b&gt;symbolische Mannschaften&lt;/b&gt; (Gewinner/Verlierer/Platzierung Vorrunde) und kann nicht gewertet werden!&lt;p&gt;Bitte die Mannschaften aktualisieren.</source>
        <translation>The match still contains &lt;b&gt;symbolic teams&lt;/b&gt; (winner/loser/place of the preliminary round) and cannot be scored!&lt;p&gt;Please update the teams.</translation>
    </message>
    <message>
        <source>neues Spiel</source>
        <translation>new match</translation>
    </message>
    <message>
        <source>Spielname</source>
        <translation>Match name</translation>
    </message>
    <message>
        <source>Speichern Sie die Daten vorher!</source>
        <translation>Please save the data first!</translation>
    </message>
</context>
<context>
    <name>TeskMeldeExport</name>
    <message>
        <source>Datei existiert</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>mit allen Logos wäre die Datei größer als die %1 MB, die der Import liest; die größten Logos bleiben zuerst weg</source>
        <translation>with all logos the file would be larger than the %1 MB the import reads; the largest logos are left out first</translation>
    </message>
    <message>
        <source>Nicht alle Mannschaften konnten exportiert werden, die Datei wurde nicht gespeichert.</source>
        <translation>Not all teams could be exported; the file was not saved.</translation>
    </message>
    <message>
        <source>Die Datei könnte nicht vollständig wieder eingelesen werden und wurde nicht gespeichert:</source>
        <translation>The file could not be read back completely and was not saved:</translation>
    </message>
    <message>
        <source>Der Import bricht beim Lesen ab.</source>
        <translation>The import stops while reading it.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wird geschrieben.</source>
        <translation>Writing the file “%1”.</translation>
    </message>
    <message>
        <source>gespeicherter Wert beschädigt</source>
        <translation>stored value damaged</translation>
    </message>
    <message>
        <source>Die Datei wurde gespeichert, ohne die Logos dieser Vereine, die der Import nicht übernähme:</source>
        <translation>The file was saved without the logos of these clubs, which the import would not keep:</translation>
    </message>
    <message>
        <source>Es ist kein Team angehakt.</source>
        <translation>No team is ticked.</translation>
    </message>
    <message>
        <source>Es ist kein Meldeverein gewählt.</source>
        <translation>No entering club is chosen.</translation>
    </message>
    <message>
        <source>Der Export wurde abgebrochen.</source>
        <translation>The export was cancelled.</translation>
    </message>
</context>
<context>
    <name>TeskMeldung</name>
    <message>
        <source>Meldebogen Radball</source>
        <translation>Entry form cycle-ball</translation>
    </message>
    <message>
        <source>Meldebogen Radpolo</source>
        <translation>Entry form cycle-polo</translation>
    </message>
    <message>
        <source>Meldebogen 5er Radball</source>
        <translation>Entry form 5-player cycle-ball</translation>
    </message>
    <message>
        <source>kein Meldeverein angegeben</source>
        <translation>no entering club given</translation>
    </message>
    <message>
        <source>Verein:</source>
        <translation>Club:</translation>
    </message>
    <message>
        <source>Landesverband:</source>
        <translation>State federation:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Telefon:</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Straße:</source>
        <translation>Street:</translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation>Fax:</translation>
    </message>
    <message>
        <source>PLZ, Ort:</source>
        <translation>Postcode, city:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Email:</translation>
    </message>
    <message>
        <source>Saison:</source>
        <translation>Season:</translation>
    </message>
    <message>
        <source>Altersklassen:</source>
        <translation>Age classes:</translation>
    </message>
    <message>
        <source>Sporthalle:</source>
        <translation>Sports hall:</translation>
    </message>
    <message>
        <source>private:</source>
        <translation>private:</translation>
    </message>
    <message>
        <source>dienstl.:</source>
        <translation>business:</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Homepage:</translation>
    </message>
    <message>
        <source>Nr.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Spiel- bzw.&lt;br&gt;Altersklasse</source>
        <translation>Division or&lt;br&gt;age class</translation>
    </message>
    <message>
        <source>Mannschaft /&lt;br&gt;Altersklasse</source>
        <translation>Team /&lt;br&gt;age class</translation>
    </message>
    <message>
        <source>Name, Vorname</source>
        <translation>Last name, first name</translation>
    </message>
    <message>
        <source>UCI ID</source>
        <translation>UCI ID</translation>
    </message>
    <message>
        <source>Geb.-Datum</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>Datum, Unterschrift</source>
        <translation>Date, signature</translation>
    </message>
    <message>
        <source>Vereinstempel</source>
        <translation>Club stamp</translation>
    </message>
</context>
<context>
    <name>TeskNationFederationAdmin</name>
    <message>
        <source>Stammdaten bearbeiten</source>
        <translation>Edit master data</translation>
    </message>
</context>
<context>
    <name>TeskNewMatch</name>
    <message>
        <source>Rundenspiel</source>
        <translation>Round match</translation>
    </message>
    <message>
        <source>Entscheidungsspiel</source>
        <translation>Decision match</translation>
    </message>
    <message>
        <source>Ein Spiel gegen sich selbst ist nicht möglich</source>
        <translation>A team cannot play against itself</translation>
    </message>
</context>
<context>
    <name>TeskRankingList</name>
    <message>
        <source>Sp.</source>
        <comment>matches played</comment>
        <translation>P</translation>
    </message>
    <message>
        <source>s</source>
        <comment>matches won</comment>
        <translation>W</translation>
    </message>
    <message>
        <source>u</source>
        <comment>matches drawn</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>n</source>
        <comment>matches lost</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>Pkt.</source>
        <comment>points</comment>
        <translation>Pts.</translation>
    </message>
    <message>
        <source>Tore</source>
        <comment>goals for and against</comment>
        <translation>Goals</translation>
    </message>
    <message>
        <source>Diff.</source>
        <comment>goal difference</comment>
        <translation>GD</translation>
    </message>
</context>
<context>
    <name>TeskRankingPoints</name>
    <message>
        <source>Das Rangpunkte-System wird noch von diesen Wettbewerben verwendet:
%1</source>
        <translation>The ranking point system is still used by these competitions:
%1</translation>
    </message>
</context>
<context>
    <name>TeskRankingPointsAdmin</name>
    <message>
        <source>Rangpunkte bearbeiten</source>
        <translation>Edit ranking points</translation>
    </message>
</context>
<context>
    <name>TeskRankingPointsEdit</name>
    <message>
        <source>Ranglistenpunkte bearbeiten</source>
        <translation>Edit ranking list points</translation>
    </message>
    <message>
        <source>extra Punktesystem</source>
        <translation>extra points system</translation>
    </message>
    <message>
        <source>Bonus Spielpunkte</source>
        <translation>bonus match points</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Rangpunkte</source>
        <translation>Ranking points</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Das System MUSS einen Namen und Werte haben</source>
        <translation>The system MUST have a name and values</translation>
    </message>
</context>
<context>
    <name>TeskRankingPointsListing</name>
    <message>
        <source>Rangpunkte</source>
        <translation>Ranking points</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>TeskRankingTable</name>
    <message>
        <source>Außer Konkurrenz</source>
        <translation>Out of competition</translation>
    </message>
    <message>
        <source>reguläres Team</source>
        <translation>regular team</translation>
    </message>
    <message>
        <source>Teamname</source>
        <translation>Team name</translation>
    </message>
    <message>
        <source>Teamname für</source>
        <translation>Team name for</translation>
    </message>
</context>
<context>
    <name>TeskScoreBoard</name>
    <message>
        <source>zurücksetzen</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Fläche tauschen</source>
        <translation>Swap sides</translation>
    </message>
    <message>
        <source>Logos mit Rahmen</source>
        <translation>Logos with frame</translation>
    </message>
    <message>
        <source>Teamnamen mehrzeilig</source>
        <translation>Multi-line team names</translation>
    </message>
    <message>
        <source>Anzeige Inhalt</source>
        <translation>Display content</translation>
    </message>
    <message>
        <source>Spiel + Rangliste</source>
        <translation>Match + ranking</translation>
    </message>
    <message>
        <source>nur akt. Spiel</source>
        <translation>Current match only</translation>
    </message>
    <message>
        <source>nur Rangliste</source>
        <translation>Ranking only</translation>
    </message>
    <message>
        <source>Gesamtrangliste</source>
        <translation>Overall ranking</translation>
    </message>
    <message>
        <source>Tages-/Gruppenrangliste</source>
        <translation>Day/group ranking</translation>
    </message>
    <message>
        <source>Spielname</source>
        <translation>Match name</translation>
    </message>
</context>
<context>
    <name>TeskStartWindow</name>
    <message>
        <source>Tesk-Qt Startmenü</source>
        <translation>Tesk-Qt start menu</translation>
    </message>
    <message>
        <source>Vereinsdaten</source>
        <translation>Club data</translation>
    </message>
    <message>
        <source>Wettkämpfe</source>
        <translation>Competitions</translation>
    </message>
    <message>
        <source>Stammdaten</source>
        <translation>Master data</translation>
    </message>
    <message>
        <source>Durchführung</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
</context>
<context>
    <name>TeskSubstitudeDialog</name>
    <message>
        <source>Ersatzspieler</source>
        <translation>Substitutes</translation>
    </message>
    <message>
        <source>neuer
Sportler</source>
        <translation>new
athlete</translation>
    </message>
</context>
<context>
    <name>TeskSubstitudeEdit</name>
    <message>
        <source>Mannschaft</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Spieler</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Ersatz</source>
        <translation>Substitute</translation>
    </message>
</context>
<context>
    <name>TeskTeamEdit</name>
    <message>
        <source>Disziplin</source>
        <translation>Discipline</translation>
    </message>
    <message>
        <source>Altersklasse</source>
        <translation>Age class</translation>
    </message>
    <message>
        <source>Spielklasse</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Verein</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>Stammspieler:</source>
        <translation>Regular players:</translation>
    </message>
    <message>
        <source>Ersatzspieler (optional):</source>
        <translation>Substitutes (optional):</translation>
    </message>
    <message>
        <source>Die Daten sind fehlerfrei</source>
        <translation>The data are free of errors</translation>
    </message>
    <message>
        <source>Stammspieler sind fehlerhaft</source>
        <translation>Regular players are invalid</translation>
    </message>
    <message>
        <source>Das Team MUSS einen Namen haben</source>
        <translation>The team MUST have a name</translation>
    </message>
    <message>
        <source>Keine/ungültige Altersklasse</source>
        <translation>No/invalid age class</translation>
    </message>
    <message>
        <source>Keine/ungültige Disziplin</source>
        <translation>No/invalid discipline</translation>
    </message>
    <message>
        <source>Ersatzspieler sind fehlerhaft</source>
        <translation>Substitutes are invalid</translation>
    </message>
    <message>
        <source>Die Mannschaft ist in &lt;b&gt;%1 Wettbewerben&lt;/b&gt; enthalten.&lt;p&gt;Hinweis:&lt;br&gt;Der Mannschaftname kann individuell in jedem Wettbewerb angepasst werden und sollte deshalb nicht zentral geändert werden.&lt;p&gt; Wollen Sie die &lt;b&gt;Mannschaft für alle Wettbewerbe ändern&lt;/b&gt;?</source>
        <translation>The team is used in &lt;b&gt;%1 competitions&lt;/b&gt;.&lt;p&gt;Note:&lt;br&gt;The team name can be adjusted individually in each competition and should therefore not be changed centrally.&lt;p&gt; Do you want to &lt;b&gt;change the team for all competitions&lt;/b&gt;?</translation>
    </message>
    <message>
        <source>Sollen die Teams zusammengeführt werden </source>
        <translation>Should the teams be merged? </translation>
    </message>
    <message>
        <source>Teamdaten NEU aus der Datenbank übernommen !</source>
        <translation>Team data taken over ANEW from the database!</translation>
    </message>
    <message>
        <source>Das Team '%1' hat dieselben Spieler wie das gespeicherte Team '%2'.</source>
        <translation>The team '%1' has the same players as the stored team '%2'.</translation>
    </message>
</context>
<context>
    <name>TeskTeamListing</name>
    <message>
        <source>Teams</source>
        <translation>Teams</translation>
    </message>
    <message>
        <source>Disziplin</source>
        <translation>Discipline</translation>
    </message>
    <message>
        <source>Spielklasse</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Löschen nicht möglich:
</source>
        <translation>Deletion not possible:
</translation>
    </message>
    <message>
        <source>Das Team ist in &lt;b&gt;%1 Wettbewerben&lt;/b&gt; enthalten.</source>
        <translation>The team is used in &lt;b&gt;%1 competitions&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>TeskXmlConverter</name>
    <message>
        <source>Kein vollständiger Wettbewerb!</source>
        <translation>No complete competition!</translation>
    </message>
    <message>
        <source>Kein gültige Datenbank!</source>
        <translation>No valid database!</translation>
    </message>
    <message>
        <source>Kein Wettbewerbsdaten enthalten!</source>
        <translation>No competition data included!</translation>
    </message>
    <message>
        <source>Der Wettbewerb enthält mehr als %1 Spieltage.</source>
        <translation>The competition has more than %1 match days.</translation>
    </message>
    <message>
        <source>Ein Spieltag enthält mehr als %1 Gruppen.</source>
        <translation>A match day has more than %1 groups.</translation>
    </message>
    <message>
        <source>Der Vorname des Verantwortlichen ist zu kurz</source>
        <translation>The first name of the responsible person is too short</translation>
    </message>
    <message>
        <source>Der Nachname des Verantwortlichen ist zu kurz</source>
        <translation>The last name of the responsible person is too short</translation>
    </message>
    <message>
        <source>Die email Adresse des Verantwortlichen ist ungültig.</source>
        <translation>The e-mail address of the responsible person is invalid.</translation>
    </message>
    <message>
        <source>Die Spielnummer %1 ist in der Datei mehrfach vergeben. Der Wettbewerb kann so nicht gespeichert werden und wird nicht importiert.</source>
        <translation>The match number %1 is used more than once in the file. The competition cannot be saved like this and is not imported.</translation>
    </message>
    <message>
        <source>Verantwortlicher: %1</source>
        <translation>Responsible person: %1</translation>
    </message>
    <message>
        <source>Platz %1: Team %2</source>
        <translation>Slot %1: team %2</translation>
    </message>
    <message>
        <source>Spielstätte der Gruppe %1: %2</source>
        <translation>Venue of group %1: %2</translation>
    </message>
    <message>
        <source>Auswechslung in Gruppe %1: %2 für %3 bei Team %4</source>
        <translation>Substitution in group %1: %2 for %3 in team %4</translation>
    </message>
    <message>
        <source>Der Wettbewerb kann so nicht gespeichert werden und wird nicht importiert.</source>
        <translation>The competition cannot be saved like this and is not imported.</translation>
    </message>
    <message>
        <source>Spielstätte des Vereins %1 ohne Namen, Straße oder Ort: %2</source>
        <translation>Venue of the club %1 without name, street or town: %2</translation>
    </message>
    <message>
        <source>Auswechslung in Gruppe %1, nicht lesbar: %2</source>
        <translation>Substitution in group %1, unreadable: %2</translation>
    </message>
    <message>
        <source>Der Verein des Verantwortlichen ist in der Datei nicht als Name angegeben: das Element „club“ enthält andere Elemente, aber kein „name“.</source>
        <translation>The responsible person's club is not given as a name in the file: the element “club” holds other elements but no “name”.</translation>
    </message>
    <message>
        <source>diesmal nicht gelesen, der Rechner war ausgelastet; bitte die Datei später noch einmal importieren</source>
        <translation>not read this time, the computer was busy; please import the file again later</translation>
    </message>
    <message>
        <source>nicht gelesen, das Programm „%1“, das solche Bilder liest, fehlt, ist nicht rechtzeitig gestartet oder antwortet nicht; bitte die Datei später noch einmal importieren</source>
        <translation>not read: the program “%1”, which reads such pictures, is missing, did not start in time or does not answer; please import the file again later</translation>
    </message>
    <message>
        <source>kein lesbares Bild</source>
        <translation>no readable picture</translation>
    </message>
    <message>
        <source>Logo des Vereins %1: %2</source>
        <translation>Logo of the club %1: %2</translation>
    </message>
</context>
<context>
    <name>TeskXmlImport</name>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Die Logos der Datei werden gelesen.</source>
        <translation>Reading the file's logos.</translation>
    </message>
    <message>
        <source>Der Import wurde beim Lesen der Logos abgebrochen.</source>
        <translation>The import was cancelled while the logos were being read.</translation>
    </message>
    <message>
        <source>Die Datei wird gelesen.</source>
        <translation>Reading the file.</translation>
    </message>
    <message>
        <source>Der Import wurde beim Lesen der Datei abgebrochen.</source>
        <translation>The import was cancelled while the file was being read.</translation>
    </message>
</context>
<context>
    <name>TextEditCompletion</name>
    <message>
        <source>ab %1 Zeichen steht pro Wort die Autovervollständigung zur Verfügung</source>
        <translation>from %1 characters on, each word is completed automatically</translation>
    </message>
</context>
<context>
    <name>UciLicence</name>
    <message>
        <source>Für den Sportler &lt;b&gt;%1&lt;/b&gt; ist nicht die &lt;b&gt;11-stellige UCI-ID&lt;/b&gt; als Lizenz hinterlegt!&lt;br&gt;&lt;br&gt;Bitte korrigieren Sie dies!</source>
        <translation>No &lt;b&gt;11-digit UCI ID&lt;/b&gt; is stored as the licence of the athlete &lt;b&gt;%1&lt;/b&gt;!&lt;br&gt;&lt;br&gt;Please correct this!</translation>
    </message>
</context>
<context>
    <name>VereinEdit</name>
    <message>
        <source>%s Verein</source>
        <translation>%s Club</translation>
    </message>
    <message>
        <source>Der Verein MUSS einen Namen haben!</source>
        <translation>The club MUST have a name!</translation>
    </message>
    <message>
        <source>Der Verein MUSS eine Nationalität  haben!</source>
        <translation>The club MUST have a nationality!</translation>
    </message>
    <message>
        <source>&lt;html&gt;Es werden jetzt die beiden Vereine zusammengeführt und:&lt;ul&gt;&lt;li&gt;die Sporler dem bestehenden Verein '%1' zugwiesen&lt;/li&gt;    &lt;li&gt;der aktuelle Verein gelöscht&lt;/li&gt;    &lt;li&gt;die Daten des Vereins '%1' übernommen&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;html&gt;The two clubs will now be merged and:&lt;ul&gt;&lt;li&gt;the athletes assigned to the existing club '%1'&lt;/li&gt;    &lt;li&gt;the current club deleted&lt;/li&gt;    &lt;li&gt;the data of the club '%1' taken over&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Sie haben die Nationalität geändert.&lt;br&gt;&lt;br&gt;Soll auch bei allen Sportlern dieses Vereins die Nationalität geändert werden?</source>
        <translation>&lt;html&gt;You have changed the nationality.&lt;br&gt;&lt;br&gt;Should the nationality of all athletes of this club be changed as well?</translation>
    </message>
    <message>
        <source>Vereinsdaten NEU aus der Datenbank übernommen !</source>
        <translation>Club data taken over ANEW from the database!</translation>
    </message>
    <message>
        <source>Dieses Fenster bearbeitet jetzt den gespeicherten Verein '%1'.</source>
        <translation>This window now edits the stored club '%1'.</translation>
    </message>
    <message>
        <source>&lt;li&gt;die Spielstätten %1 dem Verein '%2' zugewiesen&lt;/li&gt;</source>
        <translation>&lt;li&gt;the venues %1 assigned to the club '%2'&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;in den Wettbewerben %1 der Verein '%2' eingetragen&lt;/li&gt;</source>
        <translation>&lt;li&gt;the club '%2' entered in the competitions %1&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;'%1' als eigener Verein der Einstellungen eingetragen&lt;/li&gt;</source>
        <translation>&lt;li&gt;'%1' set as the own club of the settings&lt;/li&gt;</translation>
    </message>
    <message>
        <source>niemand</source>
        <translation>nobody</translation>
    </message>
    <message>
        <source>&lt;li&gt;in den Wettbewerben %1 statt %2 jetzt %3 (Ansprechpartner des Vereins '%4') verantwortlich&lt;/li&gt;</source>
        <translation>&lt;li&gt;in the competitions %1, %3 (contact of club '%4') responsible instead of %2&lt;/li&gt;</translation>
    </message>
</context>
<context>
    <name>VereinListing</name>
    <message>
        <source>Vereine</source>
        <translation>Clubs</translation>
    </message>
    <message>
        <source>Vereinsname</source>
        <translation>Club name</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>'%1' ist der eigene Verein der Einstellungen; danach ist dort kein Verein mehr eingetragen.</source>
        <translation>'%1' is the own club of the settings; afterwards no club is set there.</translation>
    </message>
</context>
<context>
    <name>VereinView</name>
    <message>
        <source>Nummer:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>Logo:</source>
        <translation>Logo:</translation>
    </message>
</context>
<context>
    <name>Wertungsbogen</name>
    <message>
        <source>Wertungsbogen</source>
        <translation>Scoring sheet</translation>
    </message>
    <message>
        <source>Trainingsbogen</source>
        <translation>Training sheet</translation>
    </message>
    <message>
        <source>Wertungsblatt</source>
        <translation>Score sheet</translation>
    </message>
    <message>
        <source>für Zododoresport-Wettbewerbe</source>
        <translation>for Zododore sport competitions</translation>
    </message>
    <message>
        <source>UCI-ID</source>
        <translation>UCI ID</translation>
    </message>
    <message>
        <source>Wettbewerber</source>
        <translation>Competitor</translation>
    </message>
    <message>
        <source>Pers. Bestl:</source>
        <translation>Pers. best:</translation>
    </message>
    <message>
        <source>Pkt.</source>
        <translation>Pts.</translation>
    </message>
    <message>
        <source>am:</source>
        <translation>on:</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>Verband:</source>
        <translation>Federation:</translation>
    </message>
    <message>
        <source>Verein:</source>
        <translation>Club:</translation>
    </message>
    <message>
        <source>Wettbewerb:</source>
        <translation>Competition:</translation>
    </message>
    <message>
        <source>Datum/Ort:</source>
        <translation>Date/Place:</translation>
    </message>
    <message>
        <source>Veranstalter:</source>
        <translation>Organiser:</translation>
    </message>
    <message>
        <source>Disziplin:</source>
        <translation>Discipline:</translation>
    </message>
    <message>
        <source>Startnummer</source>
        <translation>Start number</translation>
    </message>
    <message>
        <source>Lfd.
Nr.</source>
        <translation>Seq.
No.</translation>
    </message>
    <message>
        <source>Übungs
Nr.</source>
        <translation>Exercise
No.</translation>
    </message>
    <message>
        <source>Übungstext</source>
        <translation>Exercise text</translation>
    </message>
    <message>
        <source>Punkt-
Wert</source>
        <translation>Point
value</translation>
    </message>
    <message>
        <source>Takt-
Punkte</source>
        <translation>Tactic
points</translation>
    </message>
    <message>
        <source>Schwierigkeit</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>Ausführung
Zeichen</source>
        <translation>Execution
marks</translation>
    </message>
    <message>
        <source>Ausführung</source>
        <translation>Execution</translation>
    </message>
    <message>
        <source>Wertungsbogen geprüft von:</source>
        <translation>Scoring sheet checked by:</translation>
    </message>
    <message>
        <source>Unterschrift</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Ansager:</source>
        <translation>Announcer:</translation>
    </message>
    <message>
        <source>Schreiber:</source>
        <translation>Scorer:</translation>
    </message>
    <message>
        <source>Chief:</source>
        <translation>Chief:</translation>
    </message>
    <message>
        <source>SCHWIERIGKEITS-PUNKTE:</source>
        <translation>DIFFICULTY POINTS:</translation>
    </message>
    <message>
        <source>+ Taktische Punkte:</source>
        <translation>+ Tactic points:</translation>
    </message>
    <message>
        <source>GESAMTPUNKTE:</source>
        <translation>TOTAL POINTS:</translation>
    </message>
    <message>
        <source>ERGEBNIS:</source>
        <translation>RESULT:</translation>
    </message>
    <message>
        <source>+ Ergebnis Jury 2</source>
        <translation>+ Result jury 2</translation>
    </message>
    <message>
        <source>+ Ergebnis Jury 3</source>
        <translation>+ Result jury 3</translation>
    </message>
    <message>
        <source>Jury 1 + 2 (+ 3)</source>
        <translation>Jury 1 + 2 (+ 3)</translation>
    </message>
    <message>
        <source>Abzug Ausführung:</source>
        <translation>Execution deduction:</translation>
    </message>
    <message>
        <source>Abzug Schwierigkeit:</source>
        <translation>Difficulty deduction:</translation>
    </message>
    <message>
        <source>ausgefahren:</source>
        <translation>ridden:</translation>
    </message>
    <message>
        <source>Gesamtabzug:</source>
        <translation>Total deduction:</translation>
    </message>
    <message>
        <source>: 2 oder 3 =</source>
        <translation>: 2 or 3 =</translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>aufgestellt:</source>
        <translation>set up:</translation>
    </message>
    <message>
        <source>WB Name:</source>
        <translation>Sheet name:</translation>
    </message>
    <message>
        <source>Prüfsumme:</source>
        <translation>Check sum:</translation>
    </message>
    <message>
        <source>Verein ID=%1 not found in Melde-Database</source>
        <translation>Club ID=%1 not found in entry database</translation>
    </message>
    <message>
        <source>Training</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>no Melde-Database</source>
        <translation>no entry database</translation>
    </message>
    <message>
        <source>Sportler ID=%1 not found in Melde-Database</source>
        <translation>Athlete ID=%1 not found in entry database</translation>
    </message>
    <message>
        <source>+ Grundpunktzahl:</source>
        <translation>+ base score:</translation>
    </message>
    <message>
        <source>Sportler Nummer %1 nicht in der Datenbank!</source>
        <translation>Athlete number %1 not in the database!</translation>
    </message>
    <message>
        <source>mehrfach enthalten</source>
        <translation>listed more than once</translation>
    </message>
    <message>
        <source>hat falsches Geschlecht</source>
        <translation>has the wrong gender</translation>
    </message>
    <message>
        <source>ist von anderem Verein</source>
        <translation>is from another club</translation>
    </message>
    <message>
        <source>zu wenig Sportler</source>
        <translation>too few athletes</translation>
    </message>
    <message>
        <source>zu viele Sportler</source>
        <translation>too many athletes</translation>
    </message>
    <message>
        <source>kein/falscher Jahrgang (Alter=%1)</source>
        <translation>no/wrong year of birth (age=%1)</translation>
    </message>
    <message>
        <source>Altersklasse nicht getestet --- no Reglement-Database</source>
        <translation>Age class not tested --- no rulebook database</translation>
    </message>
    <message>
        <source>Keine gemeinsame Altersklasse</source>
        <translation>No common age class</translation>
    </message>
    <message>
        <source>Altersklasse korrigiert auf '%1'</source>
        <translation>Age class corrected to '%1'</translation>
    </message>
    <message>
        <source>Übung %1 bis %2 nicht definiert</source>
        <translation>Exercises %1 to %2 not defined</translation>
    </message>
    <message>
        <source>Übung '%1' von anderer Disziplin</source>
        <translation>Exercise '%1' is from another discipline</translation>
    </message>
    <message>
        <source>Übung %1 auf einem Rad '%2' nach Übung auf zwei Rädern.</source>
        <translation>Exercise %1 on one bike '%2' after an exercise on two bikes.</translation>
    </message>
    <message>
        <source>Übung %1 auf einem Rad '%2' vor Übung auf zwei Rädern.</source>
        <translation>Exercise %1 on one bike '%2' before an exercise on two bikes.</translation>
    </message>
    <message>
        <source>Übung %1 auf zwei Rädern '%2' nach Übung auf einem Rad.</source>
        <translation>Exercise %1 on two bikes '%2' after an exercise on one bike.</translation>
    </message>
    <message>
        <source>Übungsgruppe '%1' mehrfach enthalten (%2 + %3)</source>
        <translation>Exercise group '%1' listed more than once (%2 + %3)</translation>
    </message>
    <message>
        <source>Übung %1 nach der Schlußübung!</source>
        <translation>Exercise %1 after the final exercise!</translation>
    </message>
    <message>
        <source>Übungen nicht getestet --- no Reglement-Database</source>
        <translation>Exercises not tested --- no rulebook database</translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Übungen definiert</source>
        <translation>more than the allowed %1 exercises defined</translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Übungen auf einem Rad</source>
        <translation>more than the allowed %1 exercises on one bike</translation>
    </message>
    <message>
        <source>weniger als die erforderlichen %1 Übungen auf einem Rad</source>
        <translation>fewer than the required %1 exercises on one bike</translation>
    </message>
    <message>
        <source>keine Übung auf zwei Rädern</source>
        <translation>no exercise on two bikes</translation>
    </message>
    <message>
        <source>Nr %1: Übung '%2' nicht im Reglement</source>
        <translation>No. %1: exercise '%2' not in the rulebook</translation>
    </message>
    <message>
        <source>Übergänge nicht getestet --- no Reglement-Database</source>
        <translation>Transitions not tested --- no rulebook database</translation>
    </message>
    <message>
        <source>Reglement-Database Fehler</source>
        <translation>Rulebook database error</translation>
    </message>
    <message>
        <source>Übung %1 '%2' --- keine/falsche Folgeübung</source>
        <translation>Exercise %1 '%2' --- no/wrong following exercise</translation>
    </message>
    <message>
        <source>Standdrehungen nicht getestet --- no Reglement-Database</source>
        <translation>Standing turns not tested --- no rulebook database</translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Standdrehungen</source>
        <translation>more than the allowed %1 standing turns</translation>
    </message>
    <message>
        <source>Einzeln nicht getestet --- no Reglement-Database</source>
        <translation>Single exercises not tested --- no rulebook database</translation>
    </message>
    <message>
        <source>'Einzeln' gibt es erst ab 2008</source>
        <translation>'Single exercises' exist only from 2008 on</translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Einzel Übungen</source>
        <translation>more than the allowed %1 single exercises</translation>
    </message>
</context>
<context>
    <name>WettkampfEdit</name>
    <message>
        <source>Wettbewerb</source>
        <translation>Competition</translation>
    </message>
    <message>
        <source>Sucht im &lt;b&gt;Internet&lt;/b&gt; nach &lt;b&gt;Ausschreibungen&lt;/b&gt; &lt;br&gt;für das angegebenen Datum</source>
        <translation>Searches the &lt;b&gt;internet&lt;/b&gt; for &lt;b&gt;announcements&lt;/b&gt; &lt;br&gt;for the given date</translation>
    </message>
    <message>
        <source>Tag:</source>
        <translation>Day:</translation>
    </message>
    <message>
        <source>Ort:</source>
        <translation>Place:</translation>
    </message>
    <message>
        <source>Veranstalter:</source>
        <translation>Organiser:</translation>
    </message>
    <message>
        <source>der &lt;b&gt;Ort&lt;/b&gt; wurde geändert&lt;br&gt;</source>
        <translation>the &lt;b&gt;place&lt;/b&gt; was changed&lt;br&gt;</translation>
    </message>
    <message>
        <source>der &lt;b&gt;Veranstalter&lt;/b&gt; wurde geändert&lt;br&gt;</source>
        <translation>the &lt;b&gt;organiser&lt;/b&gt; was changed&lt;br&gt;</translation>
    </message>
    <message>
        <source>das &lt;b&gt;Datum&lt;/b&gt; wurde geändert&lt;br&gt;</source>
        <translation>the &lt;b&gt;date&lt;/b&gt; was changed&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: auf dem Datenträger ist kein Platz mehr frei.</source>
        <translation>The file “%1” could not be written: the disk is full.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: der Datenträger ist schreibgeschützt.</source>
        <translation>The file “%1” could not be written: the disk is read-only.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das System einer Datei erlaubt (eine Grenze der Dateigröße).</source>
        <translation>The file “%1” could not be written: it would be larger than the system allows a file to be (a limit on the file size).</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: der Datenträger meldet einen Fehler beim Schreiben.</source>
        <translation>The file “%1” could not be written: the disk reports an error while writing.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: ihr Name ist zu lang.</source>
        <translation>The file “%1” could not be written: its name is too long.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: an ihrer Stelle steht ein Ordner.</source>
        <translation>The file “%1” could not be written: a folder stands in its place.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: „%2“ ist kein Ordner, sondern eine Datei.</source>
        <translation>The file “%1” could not be written: “%2” is not a folder but a file.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.</source>
        <translation>The file “%1” could not be written: the folder “%2” does not exist.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: in den Ordner „%2“ darf das Programm nicht schreiben.</source>
        <translation>The file “%1” could not be written: the program may not write into the folder “%2”.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: die vorhandene Datei dieses Namens ist schreibgeschützt.</source>
        <translation>The file “%1” could not be written: the existing file of this name is write-protected.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden: das Programm darf sie dort nicht schreiben.</source>
        <translation>The file “%1” could not be written: the program may not write it there.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden (Fehlernummer %2 des Systems).</source>
        <translation>The file “%1” could not be written (system error number %2).</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht geschrieben werden.</source>
        <translation>The file “%1” could not be written.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht geschrieben, die ältere Datei dieses Namens bleibt, wie sie war.</source>
        <translation>The file “%1” was not written; the older file of that name stays as it was.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht angelegt.</source>
        <translation>The file “%1” was not created.</translation>
    </message>
    <message>
        <source>Sie wurde nicht gespeichert, eine ältere Datei dieses Namens bleibt, wie sie war.</source>
        <translation>It was not saved; an older file of this name stays as it was.</translation>
    </message>
</context>
<context>
    <name>XmlInputCheck</name>
    <message>
        <source>Die Datei deklariert einen Dokumenttyp; Austauschdateien enthalten keinen.</source>
        <translation>The file declares a document type; exchange files contain none.</translation>
    </message>
    <message>
        <source>Die Elemente der Datei sind tiefer als %1 Ebenen verschachtelt.</source>
        <translation>The elements of the file are nested deeper than %1 levels.</translation>
    </message>
    <message>
        <source>Die Datei ist größer als %1 MB; Austauschdateien sind viel kleiner.</source>
        <translation>The file is larger than %1 MB; exchange files are much smaller.</translation>
    </message>
    <message>
        <source>Ein Element der Datei hat mehr als %1 Attribute.</source>
        <translation>An element of the file has more than %1 attributes.</translation>
    </message>
    <message>
        <source>Die Datei deklariert mehr als %1 Namensräume.</source>
        <translation>The file declares more than %1 namespaces.</translation>
    </message>
    <message>
        <source>Ein Text oder Attributwert der Datei ist länger als %1 Zeichen.</source>
        <translation>A text or attribute value of the file is longer than %1 characters.</translation>
    </message>
    <message>
        <source>Die Datei enthält mehr als %1 Elemente, Attribute und Texte.</source>
        <translation>The file holds more than %1 elements, attributes and texts.</translation>
    </message>
</context>
<context>
    <name>XmlOutputCheck</name>
    <message>
        <source>Die Person „%1, %2“</source>
        <translation>The person “%1, %2”</translation>
    </message>
    <message>
        <source>Der Verein „%1“</source>
        <translation>The club “%1”</translation>
    </message>
    <message>
        <source>Die Spielstätte „%1“</source>
        <translation>The venue “%1”</translation>
    </message>
    <message>
        <source>Das Team „%1“</source>
        <translation>The team “%1”</translation>
    </message>
    <message>
        <source>Das Spiel %1</source>
        <translation>The match %1</translation>
    </message>
    <message>
        <source>Die Gruppe „%1“</source>
        <translation>The group “%1”</translation>
    </message>
    <message>
        <source>Der Spieltag „%1“</source>
        <translation>The match day “%1”</translation>
    </message>
    <message>
        <source>Die Einstellungen des Wettbewerbs</source>
        <translation>The settings of the competition</translation>
    </message>
    <message>
        <source>Der Wettbewerb „%1“</source>
        <translation>The competition “%1”</translation>
    </message>
    <message>
        <source>Der Kopf der Datei</source>
        <translation>The head of the file</translation>
    </message>
    <message>
        <source>%1 enthält ein Zeichen (%2), das eine XML-Datei nicht aufnehmen kann. Bitte korrigieren Sie den Eintrag; die Datei wurde nicht gespeichert.</source>
        <translation>%1 holds a character (%2) that an XML file cannot carry. Please correct the entry; the file was not saved.</translation>
    </message>
    <message>
        <source>%1 enthält einen Namen mit %2 Zeichen, mehr als die %3 Zeichen, die ein Eingabefeld fasst. Bitte kürzen Sie den Namen; die Datei wurde nicht gespeichert.</source>
        <translation>%1 holds a name of %2 characters, more than the %3 characters an input field takes. Please shorten the name; the file was not saved.</translation>
    </message>
    <message>
        <source>Der Platz %1 des Wettbewerbs</source>
        <translation>Slot %1 of the competition</translation>
    </message>
</context>
<context>
    <name>mysave</name>
    <message>
        <source>Speichert den ausgewählten Wettkampf</source>
        <translation>Saves the selected competition</translation>
    </message>
    <message>
        <source>Löscht den ausgewählten Wettkampf</source>
        <translation>Deletes the selected competition</translation>
    </message>
</context>
</TS>
