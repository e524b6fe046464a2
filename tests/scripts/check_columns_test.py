#!/usr/bin/env python3
"""The column check passes on the tree with its list of today's offenders,
refuses a column planted in window code or in rule code outside a mapping,
a write to a data file outside its owner (the folder that declares its
record table, or the files that own the ledger and the cash book), and a
listed file's count that grows; control names, captions, mapping tables, a
read of another folder's file and a unit of work handed to the owner pass.
Each way around a rule that a planted line finds is one more case below."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-columns.py")
ALLOWLIST = os.path.join(ROOT, "scripts", "column-offenders.txt")

# (file to change, text added at its end, what the check must say)
REFUSED = [
    ("agenda/NoticesWindow.cpp", 'static const QString q = QStringLiteral("SELECT m2 FROM alu WHERE m1 = ?");',
     "SQL in window code"),
    ("agenda/NoticesWindow.cpp", 'static QString f(const kv::Rows& r) { return r.text(QStringLiteral("m13")); }',
     "a column by its code in window code"),
    ("agenda/NoticesWindow.cpp", 'static const std::pair<const char*, int> kShown[] = {{"A5", 1}};',
     "a column by its code in window code"),
    # A plain word is a column where a record's value is read.
    ("widgets/FieldText.cpp", 'static QString f(const QMap<QString, QString>& m) { return m.value("NOME"); }',
     "a column by its code in window code"),
    ("base/Money.cpp", 'static const QString kColumn = QStringLiteral("m13");',
     "a column outside its record's mapping"),
    ("base/Money.cpp", 'static const QString kWrite = QStringLiteral("UPDATE alu SET status = ? WHERE m1 = ?");',
     "SQL naming columns outside its record's mapping"),
    # A plain word handed to a helper, a report's filter, SQL joined with "+",
    # a statement in a table named as a map, a block never closed.
    ("base/Money.cpp", 'static QString f(const QString& c) { return c; }\nstatic QString g() { return f(QStringLiteral("NOME")); }',
     "a column outside its record's mapping"),
    ("base/Money.cpp", 'static const QString kName = QStringLiteral("NOME");', "a column outside its record's mapping"),
    ("agenda/NoticesWindow.cpp",
     'static void f(kv::ReportRequest& r) { r.filters = {{QStringLiteral("NOME"), kv::ReportFilter::Op::Equal, QString(), {}}}; }',
     "a column by its code in window code"),
    ("base/Money.cpp", 'static const QString kJoined = QStringLiteral("SELECT m2 ") + QStringLiteral("FROM alu");',
     "SQL naming columns outside its record's mapping"),
    ("base/Money.cpp", 'const char* const kSneakyColumns[] = {\n    "UPDATE alu SET m13 = ?",\n};',
     "a statement in a table of columns"),
    ("base/Money.cpp", '// columns: everything below', "a column block never closed"),
    # The receivables ledger and the cash book are written by their owners only.
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) { kv::Connection::open(d, kReceivablesFile).exec(kStatement, {1}); }',
     "the receivables ledger written outside its owner"),
    ("members/MemberStore.cpp",
     'static QString g(const kv::UnitOfWork& work) { return work.table(kv::ReceivablesLedger::fileName(), kTable); }',
     "the receivables ledger's table addressed outside its owner"),
    ("fees/Receipts.cpp",
     'static void h(const kv::DataFolder& d) {\n    kv::UnitOfWork w(d, QStringList{cashbook::kCashFile});\n'
     '    w.db().insert(kTable, {});\n}',
     "the cash book written outside its owner"),
    ("sales/Sales.cpp",
     'static void k(const kv::DataFolder& d) {\n    const kv::Connection c = kv::Connection::open(d, QStringLiteral("Caixa.Mdb"));\n'
     '    c.exec(kStatement);\n}',
     "the cash book written outside its owner"),
    # Every other file is owned by the folder that declares its record table:
    # the agenda's by the agenda, the members' by the members.
    ("fees/Receipts.cpp",
     'static void w(const kv::DataFolder& d) { kv::Connection::open(d, QStringLiteral("agenda.mdb")).exec(kStatement); }',
     "AGENDA.Mdb written outside its owner"),
    ("access/CheckIn.cpp",
     '#include "members/MemberStore.h"\nstatic void w(const kv::DataFolder& d) {\n'
     '    kv::UnitOfWork work(d, {members::kMembersFile});\n    work.db().exec(kStatement);\n}',
     "ALU.Mdb written outside its owner"),
    # A file no record table declares has the owner it is listed with: the
    # presences' are the common floor's, the gym record's too.
    ("access/CheckIn.cpp",
     'static void w(const kv::DataFolder& d) { kv::Connection::open(d, kv::presences::kFile).exec(kStatement); }',
     "freque.Mdb written outside its owner"),
    ("shell/GymRecordChanges.cpp",
     'static void w(const kv::DataFolder& d) { kv::Connection::open(d, QStringLiteral("NOME.Mdb")).exec(kStatement); }',
     "NOME.Mdb written outside its owner"),
    ("sales/Sales.cpp",
     'static void w(const kv::DataFolder& d) { kv::Connection::open(d, QStringLiteral("cc1.mdb")).exec(kStatement); }',
     "CC1.Mdb written outside its owner"),
    ("access/CheckIn.cpp",
     'static void w(const kv::Connection& db, const kv::members::Member& m) { kv::members::memberTable().save(db, m); }',
     "ALU.Mdb written outside its owner"),
    ("training/CardStore.cpp",
     'static QString w(const kv::UnitOfWork& work) { return work.table(kv::agenda::reminderTable().file(), kTable); }',
     "lembra.mdb's table addressed outside its owner"),
    # A record reads a column's name in any letter case, and SQLite its
    # words: neither hides in another case.
    ("agenda/NoticesWindow.cpp", 'static QString f(const kv::Rows& rows) { return rows.text("M13"); }',
     "a column by its code in window code"),
    ("agenda/NoticesWindow.cpp", 'static QString f(const kv::Rows& rows) { return rows.text(QStringLiteral("Nome")); }',
     "a column by its code in window code"),
    ("base/Money.cpp", 'static QString f(const kv::Rows& rows) { return rows.text(QStringLiteral("M13")); }',
     "a column outside its record's mapping"),
    ("agenda/NoticesWindow.cpp", 'static const QString q = QStringLiteral("select m2 from alu where m1 = ?");',
     "SQL in window code"),
    ("agenda/NoticesWindow.cpp", 'static const QString q = QStringLiteral("Delete From agenda");', "SQL in window code"),
    ("agenda/NoticesWindow.cpp", 'static const QString q = QStringLiteral("update alu set m13 = ?");', "SQL in window code"),
    # A connection, a unit of work and its file list held in variables of any
    # kind, followed from one to the next.
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) {\n    auto db = kv::Connection::open(d, kv::ReceivablesLedger::fileName());\n'
     '    db.exec(kStatement);\n}',
     "the receivables ledger written outside its owner"),
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) {\n    const auto ledger(kv::Connection::open(d, kv::ReceivablesLedger::fileName()));\n'
     '    kv::Connection other = ledger;\n    other.insert(kTable, {});\n}',
     "the receivables ledger written outside its owner"),
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) {\n    const QString ledger = kv::ReceivablesLedger::fileName();\n'
     '    kv::Connection::open(d, ledger).exec(kStatement);\n}',
     "the receivables ledger written outside its owner"),
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) {\n    kv::UnitOfWork w(d, {kv::ReceivablesLedger::fileName()});\n'
     '    const kv::Connection& db = w.db();\n    db.exec(kStatement);\n}',
     "the receivables ledger written outside its owner"),
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) {\n    const QStringList files{kv::ReceivablesLedger::fileName()};\n'
     '    kv::UnitOfWork w(d, files);\n    w.db().exec(kStatement);\n}',
     "the receivables ledger written outside its owner"),
    ("members/MemberLists.cpp",
     'static void f(const kv::DataFolder& d) {\n    QStringList files;\n    files << kv::ReceivablesLedger::fileName();\n'
     '    auto w = std::make_unique<kv::UnitOfWork>(d, files);\n    w->db().exec(kStatement);\n}',
     "the receivables ledger written outside its owner"),
    ("sales/Sales.cpp",
     'static void f(const kv::DataFolder& d) {\n    const QList<kv::UnitOfWork::File> files{{kv::cashbook::kCashFile, {}}};\n'
     '    kv::UnitOfWork w(d, files);\n    w.db().inserter(kTable, {});\n}',
     "the cash book written outside its owner"),
    # What the owner hands out writes the file all the same: its record
    # table, or a connection a function of its header answers.
    ("fees/Receipts.cpp",
     'static void f(const kv::UnitOfWork& w, const kv::cashbook::CashEntry& e) {\n'
     '    kv::cashbook::cashEntries().insert(w.db(), e);\n}',
     "the cash book written outside its owner"),
    ("fees/Receipts.cpp",
     'static void f(const kv::UnitOfWork& w) {\n    const auto& entries = kv::cashbook::cashEntries();\n'
     '    entries.removeAll(w.db());\n}',
     "the cash book written outside its owner"),
    ("fees/Receipts.cpp", 'static void f(const kv::DataFolder& d) { kv::cashbook::bookConnection(d).exec(kStatement); }',
     "the cash book written outside its owner",
     [("cashbook/CashBook.h", 'namespace kv::cashbook {\n'
       'inline Connection bookConnection(const DataFolder& d) { return Connection::open(d, kCashFile); }\n}')]),
    # A statement that writes the ledger's table by its qualified name, in a
    # column block (where columns may be named) of another subsystem.
    ("fees/Receipts.cpp",
     '// columns: the ledger\'s paid mark\nconst QString kPaid = QStringLiteral("UPDATE f1.CADA SET A4 = ? WHERE CONTROLE = ?");\n'
     '// end columns\nstatic void f(const kv::DataFolder& d) {\n'
     '    kv::UnitOfWork w(d, QStringList{kv::members::kMembersFile, kv::ReceivablesLedger::fileName()});\n'
     '    w.db().exec(kPaid);\n}',
     "the receivables ledger written outside its owner"),
    ("members/MemberLists.cpp",
     '// columns: the ledger\nconst QString kDrop = QStringLiteral("delete from [f2].[cada] where NOME = ?");\n// end columns',
     "the receivables ledger written outside its owner"),
    # A statement on a record's table is its record table's to make, in its
    # owner too: by the table's name, through a placeholder, or with the
    # name joined on; a listed exception covers its own statement only.
    ("members/MemberStore.cpp",
     '// columns: the member\nconst QString kDrop = QStringLiteral("delete from alu where m1 = ?");\n// end columns',
     "a statement on a record's table written by hand"),
    ("payables/PayablesLedger.cpp",
     '// columns: the bill\nconst QString kPaid = QStringLiteral("INSERT OR REPLACE INTO \\"CADA\\" (A1) VALUES (?)");\n'
     '// end columns',
     "a statement on a record's table written by hand"),
    ("sales/ProductStore.cpp",
     '// columns: the product\nconst QString kDrop = QStringLiteral("UPDATE %1 SET A1 = ?");\n// end columns',
     "a write statement whose table it does not name"),
    ("sales/ProductStore.cpp",
     '// columns: the product\nstatic QString drop(const QString& t) { return QStringLiteral("DELETE FROM ") + t; }\n'
     '// end columns',
     "a write statement whose table it does not name"),
    ("cashbook/CashBook.cpp", '// columns: the book\nconst QString kWipe = QStringLiteral("DELETE FROM CADA");\n// end columns',
     "a statement on a record's table written by hand"),
    ("members/MemberReads.cpp", '// columns: rows\nconst QString kGone = QStringLiteral("DELETE FROM %1 WHERE rowid = ?");\n'
     '// end columns', "a write statement whose table it does not name"),
    # A connection handed to a helper of the file is followed into it, by
    # the place of the argument.
    ("fees/Receipts.cpp",
     'static void wipe(int n, const kv::Connection& db) { (void)n; db.exec(kStatement); }\n'
     'static void f(const kv::DataFolder& d) {\n    auto ledger = kv::Connection::open(d, kv::ReceivablesLedger::fileName());\n'
     '    wipe(1, ledger);\n}',
     "the receivables ledger written outside its owner"),
    ("access/CheckIn.cpp",
     'static void wipe(const kv::Connection& db)\n{\n    db.exec(kStatement);\n}\n'
     'static void f(const kv::DataFolder& d) { wipe(kv::Connection::open(d, QStringLiteral("ALU.Mdb"))); }',
     "ALU.Mdb written outside its owner"),
    # A connection handed out by the owner's header, of any file a record
    # table declares: defined in the header, or in the owner's code.
    ("access/CheckIn.cpp", 'static void f(const kv::DataFolder& d) { kv::members::membersConnection(d).exec(kStatement); }',
     "ALU.Mdb written outside its owner",
     [("members/MemberStore.h", 'namespace kv::members {\n'
       'inline Connection membersConnection(const DataFolder& d) { return Connection::open(d, kMembersFile); }\n}')]),
    ("access/CheckIn.cpp",
     'static void f(const kv::DataFolder& d) {\n    const auto db = kv::members::membersConnection(d);\n    db.exec(kStatement);\n}',
     "ALU.Mdb written outside its owner",
     [("members/MemberRecord.h", 'namespace kv::members {\nConnection membersConnection(const DataFolder& d);\n}'),
      ("members/MemberStore.cpp", 'namespace kv::members {\nConnection membersConnection(const DataFolder& d)\n{\n'
       '    return Connection::open(d, kMembersFile);\n}\n}')]),
    # The data layer makes statements in its statement maker's files only.
    ("data/FileVersion.cpp", 'static const QString kGone = QStringLiteral("DELETE FROM %1 WHERE rowid = ?");',
     "a write statement whose table it does not name"),
]

# A file already listed may not hold one more: listed with one, given two.
LISTED = ("base/Money.cpp", 1,
          'static const QString kOne = QStringLiteral("m29");\nstatic const QString kMore = QStringLiteral("m30");')

# Names a window gives its controls, captions, mapping tables: no offence.
ALLOWED = [
    ("agenda/NoticesWindow.cpp",
     'static void g(QWidget* w) { w->setObjectName(QStringLiteral("m13")); (void)w->findChild<QWidget*>("A5"); }'),
    ("agenda/NoticesWindow.cpp", 'static void g(QWidget* p) { (void)textBox(p, QStringLiteral("A5")); }'),
    ("agenda/NoticesWindow.cpp", 'static void g(QWidget* p) { new QLabel(QStringLiteral("NOME"), p); }'),
    ("base/Money.cpp", '// columns: the record\'s columns\nstatic const QString kRead = QStringLiteral('
                       '"SELECT m1, m2 FROM alu WHERE m13 = ?");\n// end columns'),
    ("base/Money.cpp", 'struct C { const char* name; int field; };\nconst C kMemberColumns[] = {\n'
                       '    {"m1", 1}, {"m2", 2},\n};'),
    ("base/Money.cpp", 'static bool letter(const QString& v) { return v == QLatin1String("a4"); }'),
    # Reading another folder's file through its record table, and a folder
    # writing its own file.
    ("access/CheckIn.cpp",
     'static bool r(const kv::Connection& db) { return kv::members::memberTable().find(db, {QString()}).has_value(); }'),
    ("members/MemberReads.cpp",
     'static void w(const kv::DataFolder& d) { kv::Connection::open(d, kEnrolmentsFile).exec(kStatement); }'),
    # A caller hands its unit of work to the owner, which writes.
    ("members/MemberStore.cpp",
     'static void ok(const kv::DataFolder& d) {\n    kv::UnitOfWork w(d, {kReceivablesFile});\n'
     '    (void)kv::ReceivablesLedger(w).deleteMember(QString());\n}'),
    # A unit of work led by another file reads the ledger, and a variable
    # named as one holding the ledger's connection elsewhere is another.
    ("members/MemberStore.cpp",
     'static void ok(const kv::DataFolder& d) {\n    const QStringList files{kMembersFile, kReceivablesFile};\n'
     '    kv::UnitOfWork w(d, files);\n    w.db().exec(kStatement);\n}\n'
     'static void ok2(const kv::DataFolder& d) {\n    auto db = kv::Connection::open(d, kMembersFile);\n    db.exec(kStatement);\n}'),
    # A helper handed another folder's connection that only reads.
    ("access/CheckIn.cpp",
     'static int n(const kv::Connection& db) { return db.scalar(kStatement).toInt(); }\n'
     'static int f(const kv::DataFolder& d) { return n(kv::Connection::open(d, QStringLiteral("ALU.Mdb"))); }'),
    # Statements on a table no record declares; prose that says "where".
    ("access/CheckIn.cpp", 'static const QString kMark = QStringLiteral("INSERT OR REPLACE INTO kv_meta (k, v) VALUES (?, ?)");'),
    ("agenda/NoticesWindow.cpp", 'static const QString kHint = QStringLiteral("a click places the caret where a word is added");'),
]


def run(src, allowlist):
    return subprocess.run([sys.executable, CHECK, src, allowlist], capture_output=True, text=True)


def with_added(path, text, action):
    with open(path, encoding="utf-8") as f:
        original = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(original + "\n" + text + "\n")
    try:
        return action()
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)


def ownership_failures(src, allowlist):
    """Every data file of the definition is printed with its owner and no
    write outside it; a file laid without a record table, or declared by two
    folders, fails."""
    failures = []
    clean = run(src, allowlist).stdout
    definition = os.path.join(src, "common", "DataSchema.cpp")
    with open(definition, encoding="utf-8") as f:
        original = f.read()
    laid = re.findall(r"^\s*file\s+(\S+)", original, re.M)
    printed = re.findall(r"^  (\S+)\s+.*outside: (\d+)$", clean, re.M)
    if sorted(f for f, _ in printed) != sorted(laid) or any(n != "0" for _, n in printed):
        failures.append(f"the owners printed are not the {len(laid)} files laid, each written by its owner only:\n" + clean)
    try:
        with open(definition, "w", encoding="utf-8") as f:
            f.write(original.replace("file lay.Mdb", "file NEW9.Mdb\ntable NEW9: Z1\nfile lay.Mdb", 1))
        result = run(src, allowlist)
        if result.returncode == 0 or "NEW9.Mdb: no owner" not in result.stdout:
            failures.append("a file laid without an owner passed:\n" + result.stdout)
    finally:
        with open(definition, "w", encoding="utf-8") as f:
            f.write(original)
    result = with_added(os.path.join(src, "training", "CardStore.cpp"),
                        'const kv::RecordTable<int> kStray("AGENDA.Mdb", "AGENDA", kNone, {});',
                        lambda: run(src, allowlist))
    if result.returncode == 0 or "AGENDA.Mdb: declared by record tables in agenda and training" not in result.stdout:
        failures.append("a file declared by two folders passed:\n" + result.stdout)
    return failures


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        shutil.copytree(os.path.join(ROOT, "src"), src)
        allowlist = os.path.join(tmp, "column-offenders.txt")
        shutil.copy(ALLOWLIST, allowlist)
        clean = run(src, allowlist)
        if clean.returncode != 0 or "in all" not in clean.stdout:
            failures.append("the tree as it is fails:\n" + clean.stdout)
        for rel, text, said, *elsewhere in REFUSED:
            action = lambda: run(src, allowlist)
            for other, added in (elsewhere[0] if elsewhere else []):
                action = lambda inner=action, other=other, added=added: with_added(os.path.join(src, other), added, inner)
            result = with_added(os.path.join(src, rel), text, action)
            if result.returncode == 0 or said not in result.stdout or rel not in result.stdout:
                failures.append(f"{rel} with {text}: expected a refusal saying '{said}', got:\n{result.stdout}")
        rel, count, text = LISTED
        listed = allowlist + ".listed"
        with open(allowlist, encoding="utf-8") as f, open(listed, "w", encoding="utf-8") as out:
            out.write(f.read() + f"\n{rel} {count}\n")
        result = with_added(os.path.join(src, rel), text, lambda: run(src, listed))
        if result.returncode == 0 or "are allowed" not in result.stdout or rel not in result.stdout:
            failures.append(f"{rel} listed with {count}, given one more: expected a refusal, got:\n{result.stdout}")
        for rel, text in ALLOWED:
            result = with_added(os.path.join(src, rel), text, lambda: run(src, allowlist))
            if result.returncode != 0:
                failures.append(f"{rel} with {text}: refused:\n{result.stdout}")
        # A block around a whole file marks code, not a map.
        whole = os.path.join(src, "members", "MemberStore.cpp")
        with open(whole, encoding="utf-8") as f:
            original = f.read()
        with open(whole, "w", encoding="utf-8") as f:
            f.write("// columns: the whole file\n" + original + "\n// end columns\n")
        result = run(src, allowlist)
        if result.returncode == 0 or "a column block of more than" not in result.stdout:
            failures.append("a whole file marked as a column block passed:\n" + result.stdout)
        with open(whole, "w", encoding="utf-8") as f:
            f.write(original)
        # The columns are those of the data definition: one added there is
        # known at once.
        definition = os.path.join(src, "common", "DataSchema.cpp")
        with open(definition, encoding="utf-8") as f:
            original = f.read()
        with open(definition, "w", encoding="utf-8") as f:
            f.write(original.replace("table alu: m1 ", "table alu: zz9 m1 ", 1))
        result = with_added(os.path.join(src, "base", "Money.cpp"), 'static const QString k = QStringLiteral("zz9");',
                            lambda: run(src, allowlist))
        if result.returncode == 0 or "base/Money.cpp" not in result.stdout:
            failures.append("a column added to the data definition is not known:\n" + result.stdout)
        with open(definition, "w", encoding="utf-8") as f:
            f.write(original)
        # A listed exception covers its statement, and one whose statement
        # is gone is told, so the list shrinks (the list is empty on the
        # tree: one is listed in a copy of the check).
        check = os.path.join(tmp, "check-columns.py")
        with open(CHECK, encoding="utf-8") as f:
            listing = f.read()
        entry = '("common/Presences.cpp", "DELETE FROM freque", "the attendance record emptied")'
        listing = re.sub(r"^STATEMENT_EXCEPTIONS = \[\]$", "STATEMENT_EXCEPTIONS = [" + entry + "]", listing, flags=re.M)
        with open(check, "w", encoding="utf-8") as f:
            f.write(listing)
        listed = lambda: subprocess.run([sys.executable, check, src, allowlist], capture_output=True, text=True)
        result = with_added(os.path.join(src, "common", "Presences.cpp"),
                            '// columns: wipe\nconst QString kWipe = QStringLiteral("DELETE FROM freque");\n// end columns', listed)
        if result.returncode != 0 or "1 excused" not in result.stdout:
            failures.append("a listed exception did not cover its statement:\n" + result.stdout)
        result = listed()
        if result.returncode != 0 or "common/Presences.cpp: DELETE FROM freque" not in result.stdout:
            failures.append("an exception no longer used was not told:\n" + result.stdout)
        failures += ownership_failures(src, allowlist)
    for f in failures:
        print("FAILED: " + f)
    print("column check: %d problem(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
