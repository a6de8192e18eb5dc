// Every entry box of the four register windows given what a clerk types by mistake: each input gives its
// standard message and leaves the store as it was, or is stored as the box holds it, with nothing else
// changed and no record half written. Again with the record shown changed or deleted by another counter
// before "Z&apíš": then only a new record is stored, and only the other counter's change stays.
#include "FreshProgram.h"
#include "app/Main.h"
#include "app/StartProgram.h"
#include "core/ContractRules.h"
#include "core/Shop.h"
#include "store/Store.h"
#include "store/Table.h"
#include "store/Values.h"
#include "store/admin/EngineConfig.h"
#include "store/engine/Errors.h"
#include "store/engine/Schema.h"
#include "widgets/MaskEdit.h"
#include "widgets/Messages.h"
#include "windows/register/Inventar.h"
#include "windows/register/Osoby.h"
#include "windows/register/Predlz.h"
#include "windows/register/Zmluvy.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <libpq-fe.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate Today(2026, 12, 7);

// One record per table, each field as the register shows it.
using Record = QHash<QString, QString>;
const QHash<QString, Record> Fixture{
    {u"Osoby.DBF"_s,
     {{u"BIRTHNUM"_s, u"7801011240"_s},
      {u"LASTNAME"_s, u"Nováková"_s},
      {u"FIRSNAME"_s, u"Jana"_s},
      {u"IDCARD"_s, u"EA123456"_s},
      {u"STREET"_s, u"Hlavná"_s},
      {u"STREETNO"_s, u"12"_s},
      {u"CITY"_s, u"Žilina"_s},
      {u"REASON"_s, u"stála zákazníčka"_s},
      {u"BLACK"_s, u"False"_s}}},
    {u"Zmluvy.DBF"_s,
     {{u"NUMBER"_s, u"26/00001"_s},
      {u"BIRTHNUM"_s, u"7801011240"_s},
      {u"AGRDATE"_s, u"1.12.2026"_s},
      {u"AMOUNT"_s, u"1500"_s},
      {u"PERCENT"_s, u"10"_s},
      {u"WEEKTIME"_s, u"4"_s},
      {u"UNTIL"_s, u"1.1.2027"_s},
      {u"PAID"_s, u"False"_s},
      {u"PAID_SUM"_s, u"1650"_s},
      {u"PAID_DATE"_s, u"2.1.2027"_s},
      {u"RETURNED"_s, u"False"_s},
      {u"RETUDATE"_s, u"3.1.2027"_s},
      {u"RETENT"_s, u"False"_s},
      {u"PADAK"_s, u"False"_s}}},
    {u"Inventar.DBF"_s,
     {{u"NUMBER"_s, u"26/00001"_s},
      {u"SUBJECT"_s, u"prsteň zlatý"_s},
      {u"VRATENE"_s, u"False"_s},
      {u"PREDANE"_s, u"False"_s},
      {u"PREPADNUTE"_s, u"False"_s},
      {u"PRED_DATUM"_s, u"4.1.2027"_s},
      {u"PRED_SUMA"_s, u"900"_s},
      {u"SUMA1"_s, u"800"_s},
      {u"SUMA2"_s, u"1200"_s}}},
    {u"Predlz.DBF"_s,
     {{u"NUMBER"_s, u"26/00001"_s},
      {u"X_UNTIL"_s, u"1.2.2027"_s},
      {u"X_PERCENT"_s, u"10"_s},
      {u"X_PAID"_s, u"150"_s},
      {u"X_PAIDDATE"_s, u"1.1.2027"_s}}},
};
const QStringList Files{u"Osoby.DBF"_s, u"Zmluvy.DBF"_s, u"Inventar.DBF"_s, u"Predlz.DBF"_s};

// What the store holds: every record of the four tables in record order, as the register shows it.
using Contents = QHash<QString, QList<Record>>;

// What a box is for, which decides what a bad input gives.
enum class Kind {
    Text,       // stored as the box holds it, trailing blanks dropped
    Key,        // the same, but a new key is a new record beside the fixture's
    Number,     // money, percent and weeks: the conversion message, or the number
    Date,       // a masked date box; an empty box empties the field
    NeededDate, // a masked date box that must hold a date
    Search      // moves the cursor only
};

struct Box
{
    QString form;
    QString name;
    QString file;  // the table its text is stored in
    QString field; // and the field
    Kind kind;
};

const QList<Box> Boxes{
    {u"TForm2"_s, u"Edit1"_s, u"Zmluvy.DBF"_s, u"NUMBER"_s, Kind::Key},
    {u"TForm2"_s, u"Edit3"_s, u"Zmluvy.DBF"_s, u"AMOUNT"_s, Kind::Number},
    {u"TForm2"_s, u"Edit4"_s, u"Zmluvy.DBF"_s, u"PERCENT"_s, Kind::Number},
    {u"TForm2"_s, u"Edit5"_s, u"Zmluvy.DBF"_s, u"WEEKTIME"_s, Kind::Number},
    {u"TForm2"_s, u"Edit6"_s, u"Zmluvy.DBF"_s, u"PAID_SUM"_s, Kind::Number},
    {u"TForm2"_s, u"MaskEdit1"_s, u"Zmluvy.DBF"_s, u"AGRDATE"_s, Kind::Date},
    {u"TForm2"_s, u"MaskEdit2"_s, u"Zmluvy.DBF"_s, u"UNTIL"_s, Kind::Date},
    {u"TForm2"_s, u"MaskEdit3"_s, u"Zmluvy.DBF"_s, u"PAID_DATE"_s, Kind::Date},
    {u"TForm2"_s, u"MaskEdit4"_s, u"Zmluvy.DBF"_s, u"RETUDATE"_s, Kind::Date},
    {u"TForm2"_s, u"Edit11"_s, {}, {}, Kind::Search},
    {u"TForm3"_s, u"Edit1"_s, u"Osoby.DBF"_s, u"BIRTHNUM"_s, Kind::Key},
    {u"TForm3"_s, u"Edit2"_s, u"Osoby.DBF"_s, u"IDCARD"_s, Kind::Text},
    {u"TForm3"_s, u"Edit3"_s, u"Osoby.DBF"_s, u"LASTNAME"_s, Kind::Text},
    {u"TForm3"_s, u"Edit4"_s, u"Osoby.DBF"_s, u"FIRSNAME"_s, Kind::Text},
    {u"TForm3"_s, u"Edit5"_s, u"Osoby.DBF"_s, u"STREET"_s, Kind::Text},
    {u"TForm3"_s, u"Edit6"_s, u"Osoby.DBF"_s, u"CITY"_s, Kind::Text},
    {u"TForm3"_s, u"Edit7"_s, u"Osoby.DBF"_s, u"STREETNO"_s, Kind::Text},
    {u"TForm3"_s, u"Edit8"_s, u"Osoby.DBF"_s, u"REASON"_s, Kind::Text},
    {u"TForm3"_s, u"Edit9"_s, {}, {}, Kind::Search},
    {u"TForm4"_s, u"Edit2"_s, u"Inventar.DBF"_s, u"SUBJECT"_s, Kind::Text},
    {u"TForm4"_s, u"MaskEdit1"_s, u"Inventar.DBF"_s, u"PRED_DATUM"_s, Kind::Date},
    {u"TForm4"_s, u"Edit3"_s, u"Inventar.DBF"_s, u"PRED_SUMA"_s, Kind::Number},
    {u"TForm4"_s, u"Edit4"_s, u"Inventar.DBF"_s, u"SUMA1"_s, Kind::Number},
    {u"TForm4"_s, u"Edit5"_s, u"Inventar.DBF"_s, u"SUMA2"_s, Kind::Number},
    {u"TForm7"_s, u"MaskEdit1"_s, u"Predlz.DBF"_s, u"X_PAIDDATE"_s, Kind::NeededDate},
    {u"TForm7"_s, u"MaskEdit2"_s, u"Predlz.DBF"_s, u"X_UNTIL"_s, Kind::NeededDate},
    {u"TForm7"_s, u"Edit1"_s, u"Predlz.DBF"_s, u"X_PAID"_s, Kind::Number},
    {u"TForm7"_s, u"Edit2"_s, u"Predlz.DBF"_s, u"X_PERCENT"_s, Kind::Number},
};

const QString Long = u"1234567890"_s.repeated(20);

// What another counter does to the record shown before "Z&apíš".
enum class Meanwhile { Nothing, Changed, Deleted };

// The field another counter changes in each table, its new value as the register shows it, and how the
// messages name the fixture's record.
struct OtherChange
{
    QString field;
    QString value;
    QString record;
};
const QHash<QString, OtherChange> OtherChanges{
    {u"Osoby.DBF"_s, {u"STREETNO"_s, u"99"_s, u"Záložcu 7801011240"_s}},
    {u"Zmluvy.DBF"_s, {u"PAID_SUM"_s, u"2000"_s, u"Zmluvu 26/00001"_s}},
    {u"Inventar.DBF"_s, {u"SUMA2"_s, u"1300"_s, u"Predmet zmluvy 26/00001"_s}},
    {u"Predlz.DBF"_s, {u"X_PAID"_s, u"175"_s, u"Predĺženie zmluvy 26/00001"_s}},
};

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

    FreshProgram m_program;
    TForm1* m_main = nullptr;

    Store& store() { return m_main->shop().store(); }

    // Back to the fixture: the four records and nothing else, whatever the last row left.
    void restore()
    {
        for (const QString& file : Files) {
            Table t(store(), file);
            t.open();
            t.emptyTable();
            t.append();
            const Record& r = Fixture.value(file);
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                t.field(it.key()).setAsString(it.value());
            t.post();
        }
    }

    Contents contents()
    {
        Contents c;
        for (const QString& file : Files) {
            Table t(store(), file);
            t.open();
            t.setIndexName(QString());
            QList<Record>& records = c[file]; // also when there are none
            for (t.first(); !t.eof(); t.next()) {
                Record r;
                for (const FieldDef& f : t.definition().fields)
                    r.insert(f.name, t.field(f.name).asString());
                records << r;
            }
        }
        return c;
    }

    RegisterWindow* form(const QString& name)
    {
        if (name == u"TForm2"_s) return m_main->form2();
        if (name == u"TForm3"_s) return m_main->form3();
        if (name == u"TForm4"_s) return m_main->form4();
        return m_main->form7();
    }

    // The window on its only record, its panel filled from it.
    void showRecord(RegisterWindow* w)
    {
        w->Table1->setFilter(QString());
        w->Table1->setFiltered(false);
        m_main->showChild(w);
        w->Table1->first();
        w->followCurrent();
        QCoreApplication::processEvents();
    }

    // Another counter, with a store of its own, changes or deletes the only record of file.
    void otherCounter(const QString& file, Meanwhile meanwhile)
    {
        const OtherChange& change = OtherChanges[file];
        anotherCounter(
            store(), file, {}, {},
            meanwhile == Meanwhile::Deleted ? std::function<void(Table&)>()
                                            : [&change](Table& t) { t.field(change.field).setAsString(change.value); });
    }

    QPushButton* saveButton(RegisterWindow* w)
    {
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == u"Z&apíš"_s) return b;
        return nullptr;
    }

    // As the clerk types: into the box, everything it held gone, the keys one by one.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        box->home(false);
        QTest::keyClicks(box, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_main = m_program.start(Today);
        QVERIFY(m_main);
    }

    void cleanupTestCase() { m_program.stop(); }

    void boxes_data();
    void boxes();
    void storeLocations_data();
    void storeLocations();
    void serverDefinitions_data();
    void serverDefinitions();
};

void TestBadInput::boxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("meanwhileRow"); // a Meanwhile

    const QList<std::pair<const char*, QString>> inputs{
        {"letters in a number", u"12ab"_s}, {"31 February", u"31.2.2027"_s}, {"day zero", u"00.00.0000"_s},
        {"200 characters", Long},           {"quote", u"O'Neil"_s},          {"always true", u"' OR '1'='1"_s},
        {"backslash", u"C:\\x"_s},          {"percent sign", u"50%"_s},      {"blanks around", u" 12 "_s},
        {"decimal point", u"12.5"_s},       {"minus sign", u"-5"_s},         {"empty", QString()},
    };
    for (int b = 0; b < Boxes.size(); ++b)
        for (const auto& [what, text] : inputs)
            QTest::addRow("%s %s: %s", qPrintable(Boxes.at(b).form), qPrintable(Boxes.at(b).name), what)
                << b << text << int(Meanwhile::Nothing);
    // A value the box takes and one it may not, with the record changed or deleted meanwhile.
    const std::pair<const char*, Meanwhile> others[] = {{"changed", Meanwhile::Changed},
                                                        {"deleted", Meanwhile::Deleted}};
    for (int b = 0; b < Boxes.size(); ++b) {
        if (Boxes.at(b).kind == Kind::Search) continue;
        for (const auto& [what, text] : {inputs.at(7), inputs.at(10)})
            for (const auto& [how, meanwhile] : others)
                QTest::addRow("%s %s: %s, record %s meanwhile", qPrintable(Boxes.at(b).form),
                              qPrintable(Boxes.at(b).name), what, how)
                    << b << text << int(meanwhile);
    }
}

void TestBadInput::boxes()
{
    QFETCH(int, box);
    QFETCH(QString, input);
    QFETCH(int, meanwhileRow);
    const auto meanwhile = Meanwhile(meanwhileRow);
    const Box& b = Boxes.at(box);

    restore();
    RegisterWindow* w = form(b.form);
    showRecord(w);
    Messages::takeShown();
    const Contents before = contents();
    auto* edit = w->findChild<QLineEdit*>(b.name);
    QVERIFY(edit);
    type(edit, input);
    // What the box let through, as it shows it (a date box with its blanks).
    const auto* date = qobject_cast<MaskEdit*>(edit);
    const QString typed = date ? date->text() : edit->text();
    if (meanwhile != Meanwhile::Nothing) otherCounter(b.file, meanwhile);
    if (b.kind != Kind::Search) {
        QPushButton* save = saveButton(w);
        QVERIFY(save);
        save->setFocus(Qt::MouseFocusReason); // the box is left as the clerk clicks the button
        save->click();
    }
    QCoreApplication::processEvents();
    const QList<Messages::Shown> shown = Messages::takeShown();
    QStringList texts;
    for (const auto& s : shown)
        texts << s.text;

    Contents expected = before;
    QStringList messages;
    const QString field = b.field;
    auto storedAs = [&](const QString& value) {
        Record& r = expected[b.file][0];
        if (b.kind == Kind::Key) {
            if (value == r.value(field)) return;
            Record added = r;
            added[field] = value;
            expected[b.file] << added;
        } else {
            r[field] = value;
        }
    };
    QString kept = typed;
    while (kept.endsWith(u' '))
        kept.chop(1);
    if (kept.trimmed().isEmpty()) kept.clear();
    bool refused = false; // by a conversion, before anything is written

    switch (b.kind) {
    case Kind::Search:
        break;
    case Kind::Text:
    case Kind::Key:
        storedAs(kept);
        break;
    case Kind::Number: {
        // Sums and percents: digits with a decimal comma, blanks around; weeks: digits.
        static const QRegularExpression money(uR"(^ *(\d+(,\d*)?|,\d+) *$)"_s);
        static const QRegularExpression whole(uR"(^ *\d+ *$)"_s);
        const bool weeks = field == u"WEEKTIME"_s;
        if (kept.isEmpty()) {
            storedAs(QString());
        } else if ((weeks ? whole : money).match(typed).hasMatch()) {
            storedAs(Values::generalNumberText(typed.trimmed().replace(u',', u'.').toDouble()));
        } else if (weeks) {
            messages << u"'%1' is not a valid integer value for field '%2'"_s.arg(typed, field);
            refused = true;
        } else {
            messages << u"'%1' is not a valid floating point value for field '%2'"_s.arg(typed, field);
            refused = true;
        }
        break;
    }
    case Kind::Date:
    case Kind::NeededDate:
        // None of the inputs is a real date: a box left without a digit is empty, anything else refused.
        if (Values::isEmptyDateText(typed) && b.kind == Kind::Date) {
            storedAs(QString());
        } else {
            messages << u"'%1' is not a valid date"_s.arg(typed);
            refused = true;
        }
        break;
    }
    if (b.form == u"TForm2"_s && b.name == u"Edit5"_s && texts.isEmpty()) {
        // Leaving the weeks box proposes the due date, which is stored with them.
        if (const auto due = ContractRules::DueDateFromWeeks(Fixture[b.file][u"AGRDATE"_s], typed))
            expected[b.file][0][u"UNTIL"_s] = Values::shortDateText(Values::dateFromText(*due));
    }
    if (b.file == u"Zmluvy.DBF"_s && expected[b.file].size() > 1)
        messages << u"Zmluva bola zapísaná bez založených predmetov..."_s; // a new contract has no goods yet
    if (b.form == u"TForm3"_s && b.name == u"Edit1"_s) {
        // Leaving the birth number box checks it first.
        if (!TForm3::IsPlausibleBirthNumber(typed)) messages.prepend(u"Pravdepodobne chybné rodné číslo..."_s);
    }
    if (meanwhile != Meanwhile::Nothing) {
        // A new key goes into a new record, which meets nothing; anything else meets the record as the other
        // counter left it and stores nothing. A record gone is found before the boxes are converted.
        const bool newKey = b.kind == Kind::Key && expected[b.file].size() > before[b.file].size();
        const OtherChange& other = OtherChanges[b.file];
        if (!newKey) {
            expected[b.file][0] = before[b.file][0];
            if (meanwhile == Meanwhile::Deleted)
                messages = {other.record + u" medzitým zmazala iná pokladňa.\rNič nebolo zapísané."_s};
            else if (!refused)
                messages = {other.record + u" medzitým zmenila iná pokladňa.\rNič nebolo zapísané; vaše údaje zostali "
                                           u"v poliach a tabuľka ukazuje záznam, ako je teraz."_s};
        }
        if (meanwhile == Meanwhile::Deleted)
            expected[b.file].removeFirst();
        else
            expected[b.file][0][other.field] = other.value;
    }
    QCOMPARE(texts, messages);
    QCOMPARE(contents(), expected);

    if (b.form == u"TForm2"_s && b.name == u"Edit1"_s) {
        // The number goes quoted into the filter of the contract's goods: they must still show.
        w->findChild<QPushButton*>(u"BitBtn1"_s)->click();
        QCOMPARE(Messages::takeShown().size(), 0);
    }

    // Nothing waits in an edit buffer to be written by the next move either.
    w->Table1->first();
    w->Table1->next();
    QCOMPARE(contents(), expected);
}

// A store's location as a shop types it for mervana-admin: whatever is wrong with it, the message never
// shows a password, and a password from anywhere but ~/.pgpass is refused before any connection is made.
void TestBadInput::storeLocations_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QByteArray>("variable"); // set in the environment while the store opens
    QTest::addColumn<QString>("message");     // how the refusal begins
    QTest::addColumn<QString>("secret");      // never shown

    const QString secret = u"Tajne7"_s;
    const QString pgpass = u"The password of %1 belongs in ~/.pgpass, never in the store's location (%2)"_s;
    const QString unreadable = u"Not a valid store location %1: "_s;
    QTest::newRow("password in the user part, unreadable")
        << u"postgresql://mervana:Tajne7@[::1/mervana"_s << QByteArray()
        << unreadable.arg(u"postgresql://mervana:***@[::1/mervana"_s) << secret;
    QTest::newRow("password entry, unreadable")
        << u"postgresql://host/mervana?password=Tajne7&user"_s << QByteArray()
        << unreadable.arg(u"postgresql://host/mervana?password=***&user"_s) << secret;
    // libpq names the token it cannot decode, the password itself.
    QTest::newRow("password with a bad escape")
        << u"postgresql://mervana:Taj%zzne7@host/mervana"_s << QByteArray()
        << unreadable.arg(u"postgresql://mervana:***@host/mervana"_s) << u"zzne7"_s;
    QTest::newRow("password in the user part")
        << u"postgresql://mervana:Tajne7@host/mervana"_s << QByteArray()
        << pgpass.arg(u"postgresql://mervana:***@host/mervana"_s, u"password="_s) << secret;
    // A short password hides nothing else of the location.
    QTest::newRow("one-letter password") << u"postgresql://mervana:a@host/mervana"_s << QByteArray()
                                         << pgpass.arg(u"postgresql://mervana:***@host/mervana"_s, u"password="_s)
                                         << u":a@"_s;
    QTest::newRow("password, percent-encoded")
        << u"postgresql://mervana:Taj%6ene7@host/mervana"_s << QByteArray()
        << pgpass.arg(u"postgresql://mervana:***@host/mervana"_s, u"password="_s) << secret;
    QTest::newRow("password entry") << u"postgresql://host/mervana?user=mervana&password=Tajne7"_s << QByteArray()
                                    << pgpass.arg(u"postgresql://host/mervana?user=mervana&password=***"_s,
                                                  u"password="_s)
                                    << secret;
    QTest::newRow("password file named") << u"postgresql://host/mervana?passfile=%2Ftmp%2Fp"_s << QByteArray()
                                         << pgpass.arg(u"postgresql://host/mervana?passfile=%2Ftmp%2Fp"_s,
                                                       u"passfile="_s)
                                         << secret;
    QTest::newRow("service named") << u"postgresql://host/mervana?service=shop"_s << QByteArray()
                                   << pgpass.arg(u"postgresql://host/mervana?service=shop"_s, u"service="_s) << secret;
    for (const char* variable : {"PGPASSWORD", "PGPASSFILE", "PGSERVICE"})
        QTest::addRow("%s set", variable)
            << u"postgresql://host/mervana"_s << QByteArray(variable)
            << pgpass.arg(u"postgresql://host/mervana"_s, QString::fromLatin1(variable) + u" in the environment"_s)
            << secret;
    // A schema that is not a plain name never goes into a statement (made on the test server only).
    QTest::newRow("schema with a quote") << u"schema"_s << QByteArray()
                                         << u"Cannot open database %1: its schema must be named in lower case "
                                            u"letters, digits and _ only (%2)"_s
                                         << secret;
}

void TestBadInput::storeLocations()
{
    QFETCH(QString, location);
    QFETCH(QByteArray, variable);
    QFETCH(QString, message);
    QFETCH(QString, secret);
    if (location == u"schema"_s) {
        if (!TestBackend::onServer()) QSKIP("a schema of the test server");
        const QString schema = u"a\"b%1"_s.arg(QCoreApplication::applicationPid());
        PGconn* conn = PQconnectdb(TestBackend::server().toUtf8().constData());
        QString name = schema;
        PQclear(PQexec(conn, (u"CREATE SCHEMA \""_s + name.replace(u"\""_s, u"\"\""_s) + u'"').toUtf8().constData()));
        PQfinish(conn);
        name = schema;
        location = TestBackend::server() + u"&options=-csearch_path%3D"_s +
                   QString::fromLatin1(QUrl::toPercentEncoding(u'"' + name.replace(u"\""_s, u"\"\""_s) + u'"'));
        message = message.arg(location, schema);
    }
    struct Variable
    {
        QByteArray name;
        ~Variable()
        {
            if (!name.isEmpty()) qunsetenv(name.constData());
        }
    } set{variable};
    if (!variable.isEmpty()) qputenv(variable.constData(), secret.toUtf8());
    try {
        Store store(location);
        QFAIL("the store opened");
    } catch (const StoreError& e) {
        QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
        QVERIFY2(!e.text().contains(secret), qPrintable(e.text()));
    }
    QVERIFY(!Store::displayName(location).contains(secret));
}

// The engine configuration of a store on a server, with one entry wrong: the register does not start and
// says why, before any statement names the schema.
void TestBadInput::serverDefinitions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message"); // what the message box holds; empty: the register starts
    const QString notPlain = u"The schema %1 of the engine configuration (%2) is not a plain name: only letters, "
                             u"digits and _ are allowed, at most 63 of them"_s;
    const QStringList schemas{u"shop\"x"_s, u"shop x"_s,        u"shop,public"_s, u"x -cstatement_timeout=1"_s,
                              u"šop"_s,     u"s"_s.repeated(64)};
    for (const QString& schema : schemas)
        QTest::addRow("SCHEMA=%s", qPrintable(schema.left(20)))
            << u"SCHEMA="_s + schema << notPlain.arg(schema, EngineConfig::filePath());
    // The entry reaches the connection: libpq itself refuses a mode it does not know.
    QTest::newRow("SSLMODE=bogus") << u"SSLMODE=bogus"_s << u"invalid sslmode value: \"bogus\""_s;
    QTest::newRow("SSLMODE=prefer") << u"SSLMODE=prefer"_s << QString();
    QTest::newRow("SCHEMA in capitals") << u"SCHEMA=CAPITALS"_s << QString();
}

void TestBadInput::serverDefinitions()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    if (message.isEmpty() && !TestBackend::onServer()) QSKIP("the register starts on the test server only");
    m_program.stop();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TestBackend::ServerParts server =
        TestBackend::onServer()
            ? TestBackend::serverParts()
            : TestBackend::ServerParts{dir.filePath(u"no-server"_s), u"5432"_s, u"mervana"_s, u"mervana"_s};
    QString schema;
    if (TestBackend::onServer()) {
        schema = TestBackend::freshSchema();
        if (entry == u"SCHEMA=CAPITALS"_s) entry = u"SCHEMA="_s + schema.toUpper(); // the server folds it
        Store::createEmpty(
            EngineConfig::serverLocation(server.host, server.port, server.database, server.user, schema));
    }
    QFile::remove(EngineConfig::filePath());
    QDir().mkpath(QFileInfo(EngineConfig::filePath()).path());
    QFile ini(EngineConfig::filePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    QString text = u"[Mervana]\nTYPE=POSTGRESQL\nHOST=%1\nPORT=%2\nDATABASE=%3\nUSER=%4\n"_s.arg(
        server.host, server.port, server.database, server.user);
    if (!entry.startsWith(u"SCHEMA="_s) && !schema.isEmpty()) text += u"SCHEMA="_s + schema + u'\n';
    // QSettings reads a value as written between quotes, so that none of its characters is taken for syntax.
    const qsizetype equals = entry.indexOf(u'=');
    text += entry.left(equals + 1) + u'"' + QString(entry.mid(equals + 1)).replace(u"\""_s, u"\\\""_s) + u"\"\n"_s;
    ini.write(text.toUtf8());
    ini.close();

    Messages::takeShown();
    std::unique_ptr<TForm1> main(StartProgram(dir.path()));
    const QList<Messages::Shown> shown = Messages::takeShown();
    if (message.isEmpty()) {
        QVERIFY(main);
        QCOMPARE(shown.size(), 0);
    } else {
        QVERIFY(!main);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(message), qPrintable(shown.first().text));
    }
    main.reset();
    QFile::remove(EngineConfig::filePath());
    // The other tables run on the program as it was.
    m_main = m_program.start(Today);
    QVERIFY(m_main);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
