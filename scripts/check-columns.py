#!/usr/bin/env python3
"""Checks that columns of the data files are named only where they belong.

The column names are those of the data definition (the tables of the
definition text in src/common/DataSchema.cpp, which is itself exempt). A
literal is a C++ string literal; literals written one after another (split
SQL) count as one. A column's code holds a digit ("m13", "A5"); a column
named by a plain word ("NOME", "data") may as well be a caption or a key.

Window code (a file whose name starts with "Qt" or holds "Window" or
"Dialog", and everything in widgets/) reads and writes no column by its code:
  - no SQL at all: a literal that holds a statement (SELECT ... FROM, INSERT
    INTO, UPDATE ... SET, DELETE FROM) or a clause of one (WHERE, ORDER BY,
    GROUP BY);
  - no literal that is a column's code (letter for letter: the control "M13"
    is no column, the column "m13" is), unless given straight to a call that
    names a control or a window: setObjectName, objectName, findChild, the
    window service's add and open, a builder whose name ends in Box(es), List,
    Button, Label, Grid, Edit or Value. Control names keep the old codes,
    which can equal a column's; in a braced list (a table of columns) a code
    counts whatever the call;
  - no plain-word column given to a record's read or write (value, text,
    set, insert, a subscript ...).

Rule code names columns only in a mapping table beside its record:
  - a block between a line "// columns:" (its comment may go on) and a line
    "// end columns", closed within 60 lines, or
  - the initialiser of a table whose name ends in "Columns" (kColumns,
    kMemberColumns), up to its closing brace; it holds no statement.
Literals written one after another or joined by "+" are one text.
Outside them a rule file holds no column's code (but as a text compared with
"==", a paper size "a4"), no plain-word column in a read or write or a braced
list, and no SQL literal that names a column (a word equal to one, letter
case aside).

A data file has one owner, and only the owner's files write it: outside
them, no code addresses its tables in a unit of work (work.table(FILE, ...)),
writes on a connection opened on it (exec, insert, save, inserter), writes
straight on a unit of work that it leads (the first file, whose tables need no
qualified name; the file list written in place or held in a variable),
writes through its record table (insert, update, save, remove), or through
anything its owner's files hand out (a function answering a connection, a
unit of work or a record table, for any file); any variable given one of
those is followed, and so is the parameter of the file's own function that a
call hands one to.
No statement outside the owner writes one of its tables by name, qualified
("f1.CADA") or not, in a column block or not, unless the code names another
file with a table so called and not this one. Callers hand their unit of
work to the owner instead.

A statement on a record's table is made by its record table
(data/RecordTable.h and the data layer's statement maker, STATEMENT_MAKER
below) only: an INSERT, UPDATE, DELETE or REPLACE written by hand, in any
letter case, that names a table some record table declares, or leaves its
table to a placeholder or to text joined on, is refused, but for those
listed in STATEMENT_EXCEPTIONS below (none today). The owner of
a file is the folder whose code declares the file's record table
(RecordTable<R> kName("FILE.Mdb", ...)); the ledger and the cash book are
owned more narrowly, by the files listed in OWNED_FILES. Every file the data
definition lays has an owner, and one folder declares it: the check prints
each with its owner and the writes found outside it. A file is named by its
literal (letter case aside), by a constant given that literal in the file
itself or in a header the file includes, and by its record table's file().

Today's offenders are listed in scripts/column-offenders.txt, one file and its
count a line; the check refuses a file not listed and a count that grew, and
prints the total. A count that shrank is told, so the list can shrink too.

Usage: check-columns.py [SOURCE_ROOT [ALLOWLIST]]   (default: the src/ and
       the list beside this script); --list prints each file's count.
Exits 1 and names each offending line when a rule is broken.
"""
import os
import re
import sys

WINDOW_NAME = re.compile(r"^Qt|Window|Dialog")
DEFINITION_FILE = os.path.join("common", "DataSchema.cpp")
EXEMPT = {os.path.join("common", "DataSchema.cpp"), os.path.join("common", "DataSchema.h")}
SQL = re.compile(r"\bSELECT\b.*\bFROM\b|\bINSERT\s+INTO\b|\bUPDATE\b.*\bSET\b|\bDELETE\s+FROM\b"
                 r"|\bWHERE\b|\bORDER\s+BY\b|\bGROUP\s+BY\b", re.S)
# SQLite reads its words in any letter case; in lower or mixed case a
# statement is told from prose by its shape (a clause followed by what it
# takes), since "where" and "from" are English words as well.
NAME = r"[\w\"\[\]`.%]+"
SQL_ANY_CASE = re.compile(r"\bselect\s+.+?\s+from\s+" + NAME + r"|\binsert\s+(?:or\s+\w+\s+)?into\s+" + NAME
                          + r"|\breplace\s+into\s+" + NAME + r"|\bupdate\s+(?:or\s+\w+\s+)?" + NAME + r"\s+set\s+\w"
                          + r"|\bdelete\s+from\s+" + NAME
                          + r"|\bwhere\s+[\w\"\[\]`.()]+\s*(?:[=<>!]|\bis\b|\blike\b|\bin\b|\bbetween\b|\bnot\b|\bglob\b)"
                          + r"|\b(?:order|group)\s+by\s+[\w\"\[`(]", re.S | re.I)


def is_sql(body):
    return bool(SQL.search(body) or SQL_ANY_CASE.search(body))

# Calls that take a control's or a window's name: the object-name calls of Qt,
# the kit's control builders and the window service's add and open.
NAMING_CALLS = {"setObjectName", "objectName", "findChild", "findChildren", "textBox", "listBox", "dateBox",
                "amountBox", "valueLabel", "totalLabel", "commandButton", "pictureButton", "listGrid"}
# Calls that read or write a record's value: a column named as a plain word
# ("NOME", "CIDADE"), which may also be a caption, counts in a window only there.
DATA_CALLS = {"value", "text", "money", "date", "quantity", "isNull", "set", "insert", "take", "remove",
              "contains", "field", "bindValue", "arg"}
BUILDER = re.compile(r"(?i)(box|boxes|list|button|label|grid|edit|value)$")
WRAPPER = re.compile(r"\b(QStringLiteral|QLatin1String|QString|QLatin1StringView|u)\s*\(\s*$")
WINDOW_SERVICE_CALL = re.compile(r"\b(windows|w)\s*(->|\.)\s*(add|open|find|has)$")
BLOCK_START = re.compile(r"^\s*//\s*columns:")
BLOCK_END = re.compile(r"^\s*//\s*end columns\b")
COLUMNS_TABLE = re.compile(r"\b\w*Columns\s*(\[[^\]]*\])?\s*=?\s*\{$")
JOINED = r"\s*(?:\)\s*)?(?:\+\s*(?:(?:QStringLiteral|QLatin1String|QString|u)\s*\(\s*)?)?"
# A column block holds a map and the statement texts beside it, a few dozen
# lines: one longer, or never closed, would mark a whole file as a map.
BLOCK_MOST_LINES = 60


def columns_of_definition(src_root):
    with open(os.path.join(src_root, DEFINITION_FILE), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'R"\((.*?)\)"', text, re.S)
    if not m:
        raise SystemExit("check-columns: no definition text in " + DEFINITION_FILE)
    columns = set()
    for line in m.group(1).splitlines():
        t = re.match(r"\s*table\s+\w+\s*:(.*)", line)
        if t:
            columns.update(word.split(":")[0] for word in t.group(1).split())
    return columns


def files_of_definition(src_root):
    """The data files the definition lays, in its order."""
    with open(os.path.join(src_root, DEFINITION_FILE), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'R"\((.*?)\)"', text, re.S)
    return [f.group(1) for f in re.finditer(r"^\s*file\s+(\S+)", m.group(1) if m else "", re.M)]


def literals(text):
    """(line, text, text before it on its line, inside a mapping) of each
    literal, with comments left out and adjacent literals joined."""
    out = []
    i, n, line = 0, len(text), 1
    in_block = False
    table_depth = None  # brace depth at which a Columns table opened
    depth = 0
    line_start = 0
    pending = None  # [line, text, before, mapped, end index]
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            line_start = i
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            comment_line = text[line_start:end]
            if BLOCK_START.match(comment_line):
                in_block = True
            elif BLOCK_END.match(comment_line):
                in_block = False
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 20])
        if raw:
            close = ")" + raw.group(1) + '"'
            start = i + raw.end()
            end = text.find(close, start)
            end = n if end < 0 else end
            body, after = text[start:end], end + len(close)
        elif c == '"' or (c in "uUL" and text.startswith('"', i + 1) and not text[i - 1:i].isalnum()) \
                or (text.startswith('u8"', i) and not text[i - 1:i].isalnum()):
            start = text.index('"', i) + 1
            j = start
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            body, after = text[start:j], j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        else:
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if table_depth is not None and depth < table_depth:
                    table_depth = None
            if table_depth is None and c == "{" and COLUMNS_TABLE.search(text[line_start:i + 1]):
                table_depth = depth
            i += 1
            continue
        mapped = "block" if in_block else "table" if table_depth is not None else False
        between = text[pending[4]:i] if pending else None
        # Literals run together, or joined by "+" (each wrapped or not), are one text.
        if pending and re.fullmatch(JOINED, between):
            line += body.count("\n")
            pending[1] += body
            pending[4] = after
        else:
            if pending:
                out.append(tuple(pending[:4]))
            pending = [line, body, text[line_start:i], mapped, after]
            line += body.count("\n")
        i = after
    if pending:
        out.append(tuple(pending[:4]))
    return out


def innermost_call(before):
    """The call whose argument the literal after this text is, and whether
    the literal sits in a braced list inside it: (name, braced); ("[", False)
    inside a subscript; (None, braced) outside any call."""
    before = WRAPPER.sub("", before)
    depth, braces = 0, 0
    for k in range(len(before) - 1, -1, -1):
        ch = before[k]
        if ch in ")":
            depth += 1
        elif ch == "}":
            braces += 1
        elif ch == "{":
            if braces:
                braces -= 1
            elif depth == 0:
                return innermost_call(before[:k])[0], True
        elif ch == "(":
            if depth == 0:
                head = re.sub(r"\s*<[^<>]*>$", "", before[:k].rstrip())
                if WINDOW_SERVICE_CALL.search(head):
                    return "window service", False
                call = re.search(r"(\w+)$", head)
                return (call.group(1) if call else None), False
            depth -= 1
        elif ch == "[" and depth == 0:
            return "[", False
    return None, False


def report_filter(before):
    """Whether the literal names what a report filters on."""
    return bool(re.search(r"\bfilters\b", before))


def column_read_in_window(body, before):
    """Whether a literal equal to a column's name reads or writes it. A code
    ("m13", "A5") does, unless it is given straight to a call that names a
    control or a window (Qt's, the kit's or the window's own builders: a name
    ending in Box, List, Button, Label, Grid, Edit or Value). A plain word ("NOME"),
    which may also be a caption, only as an argument of a record's read or
    write."""
    name, braced = innermost_call(before)
    if name in DATA_CALLS or name == "[" or report_filter(before):
        return True
    if not any(ch.isdigit() for ch in body):
        return False
    if braced:
        return True
    return not (name in NAMING_CALLS or name == "window service" or (name and BUILDER.search(name)))


def column_named_in_rule(body, before):
    """Whether a literal equal to a column's name, outside a mapping, names
    it: a code always, but as a text compared with another (a paper size
    "a4"); a plain word as an argument of any call (a helper that reads or
    writes it, a report's filter), in a braced list, or kept in a constant,
    but for a command-line option of the set-up tool ("nome")."""
    bare = WRAPPER.sub("", before)
    if re.search(r"[=!]=\s*$", bare):
        return False
    if any(ch.isdigit() for ch in body):
        return True
    if "QCommandLineOption" in before:
        return False
    name, braced = innermost_call(before)
    if braced or name in DATA_CALLS or name == "[":
        return True
    if name is not None and name not in ("if", "while", "return"):
        return True
    return bool(re.search(r"\b(?:const|constexpr)\b[^=;(]*=\s*$", bare))


def block_offences(text):
    """Column blocks that mark more than a map: one never closed, or one
    longer than a map and its statements are."""
    found = []
    start = None
    for number, line in enumerate(text.splitlines(), 1):
        if BLOCK_START.match(line):
            start = number
        elif BLOCK_END.match(line):
            if start is not None and number - start > BLOCK_MOST_LINES:
                found.append((start, f"a column block of more than {BLOCK_MOST_LINES} lines", "// columns: ..."))
            start = None
    if start is not None:
        found.append((start, "a column block never closed", "// columns: ..."))
    return found


def offences(rel, text, columns, lower_columns, texts=None):
    folder = rel.split(os.sep)[0]
    window = folder == "widgets" or bool(WINDOW_NAME.search(os.path.basename(rel)))
    found = block_offences(text)
    for line, body, before, mapped in (texts if texts is not None else literals(text)):
        # A record's reads match a column's name in any letter case; a table
        # of a window's controls ("M13" beside "ALUNO") is told by its case.
        is_column = body in columns or (body.lower() in lower_columns and not (window and innermost_call(before)[1]))
        if is_column and body not in columns:
            body = next(c for c in columns if c.lower() == body.lower())
        statement = is_sql(body)
        if mapped == "table" and statement:
            # A map's table names a column an entry; a statement there would hide from the rules below.
            found.append((line, "a statement in a table of columns", body))
        elif window:
            if statement:
                found.append((line, "SQL in window code", body))
            elif is_column and column_read_in_window(body, before):
                found.append((line, "a column by its code in window code", body))
        elif not mapped:
            if is_column and column_named_in_rule(body, before):
                found.append((line, "a column outside its record's mapping", body))
            elif statement and any(w.lower() in lower_columns for w in re.findall(r"[A-Za-z_][A-Za-z_0-9]*", body)):
                found.append((line, "SQL naming columns outside its record's mapping", body))
    return found


# The data files written by one owner: what the file is called in messages,
# the owner's files, and the ways code names the data file.
OWNED_FILES = [
    ("the receivables ledger",
     {"common/ReceivablesLedger.cpp", "common/ReceivablesLedger.h", "common/ReceivableListings.cpp"},
     r'"CAIXA1\.[Mm][Dd][Bb]"|ReceivablesLedger::fileName\(\)|\bkReceivablesFile\b'),
    ("the cash book", {"cashbook/CashBook.cpp", "cashbook/CashBook.h"},
     r'"Caixa\.[Mm][Dd][Bb]"|\bkCashFile\b'),
]
# What an owner's header hands out that writes: a function answering a
# connection, a unit of work or a record table.
EXPORTED = re.compile(r"^[ \t]*(?:(?:static|inline|virtual|constexpr|\[\[nodiscard\]\])\s+)*(?:const\s+)?(?:\w+::)*"
                      r"(?:RecordTable\s*<[^;{}()]*?>|Connection|UnitOfWork)\s*(?:const\s*)?[&*]*\s*(?:\w+::)*(\w+)\s*\(", re.M)


def exported_accessors(sources, owners):
    """The functions the owner's headers declare that answer its connection,
    unit of work or record table, as one pattern (None when there are none)."""
    names = set()
    for rel, text in sources.items():
        if rel.replace(os.sep, "/") in owners and rel.endswith(".h"):
            names.update(m.group(1) for m in EXPORTED.finditer(text))
    return r"(?:\b(?:" + "|".join(sorted(names)) + r")\s*\([^()]*\))" if names else None


# Owned by the files above, whatever folder declares their record tables.
NARROWLY_OWNED = {"caixa1.mdb", "caixa.mdb"}
WRITE_CALL = r"\s*(?:\.|->)\s*(?:exec|insert|save|inserter)\s*\("


RECORD_TABLE = re.compile(r'\bRecordTable<\w+>\s+(\w+)\s*\(\s*"([^"]+)"')
RECORD_TABLE_NAME = re.compile(r'\bRecordTable<[\w:]+>\s+\w+\s*\(\s*"[^"]+"\s*,\s*"([^"]+)"')
# An accessor that hands a record table to other files: "... RecordTable<R>& memberTable() { return kMembers; }".
TABLE_ACCESSOR = re.compile(r"\bRecordTable<[\w:]+>\s*&\s*(?:\w+::)*(\w+)\s*\(\s*\)\s*(?:const\s*)?\{\s*return\s+(\w+)\s*;")
RECORD_WRITE = r"\s*\.\s*(?:insert|update|save|remove|removeAll|inserter)\s*\("


CODE_PARTS = re.compile(r'R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)


def without_comments(text):
    """The text with its comments blanked, lines kept where they were."""
    def blank(m):
        part = m.group(0)
        return re.sub(r"[^\n]", " ", part) if part.startswith(("//", "/*")) else part
    return CODE_PARTS.sub(blank, text)


def declared_owners(sources):
    """The data files that a record table declares: (file, owner folder, its
    literal, the ways other folders reach its record table), in the order
    the files are found. A table variable lives in its own file; elsewhere
    the table is reached only through an accessor."""
    tables = {}  # file name, lower case -> [file, folder, table variables]
    accessors = {}  # table variable -> accessor names
    for rel, text in sources.items():
        folder = rel.replace(os.sep, "/").split("/")[0]
        for m in RECORD_TABLE.finditer(text):
            entry = tables.setdefault(m.group(2).lower(), [m.group(2), folder, set()])
            entry[2].add(m.group(1))
        for m in TABLE_ACCESSOR.finditer(text):
            accessors.setdefault(m.group(2), set()).add(m.group(1))
    owned = []
    for file, folder, variables in tables.values():
        if file.lower() in NARROWLY_OWNED:
            continue
        handles = [r"\b" + a + r"\s*\(\s*\)" for v in sorted(variables) for a in sorted(accessors.get(v, ()))]
        literal = '"(?i:' + re.escape(file) + ')"'
        handles += [r"\b" + a + CALL_ARGUMENTS for a in connection_accessors(sources, folder, literal, variables)]
        table = "(?:" + "|".join(handles) + ")" if handles else None
        owned.append((file, folder, literal, table))
    return owned


# The arguments of a call, a call among them ("f(d)", "f(folder())").
CALL_ARGUMENTS = r"\s*\((?:[^()]|\([^()]*\))*\)"
# What a header hands out that reaches a file: a function answering a
# connection or a unit of work (one answering its record table is found by
# TABLE_ACCESSOR).
CONNECTION_ACCESSOR = re.compile(r"^[ \t]*(?:(?:static|inline|virtual|constexpr|\[\[nodiscard\]\])\s+)*(?:const\s+)?"
                                 r"(?:\w+::)*(?:Connection|UnitOfWork)\s*(?:const\s*)?[&*]*\s*(?:\w+::)*(\w+)\s*\(", re.M)


def braced_end(text, brace):
    """Where the braces opened at the position close."""
    depth = 0
    for k in range(brace, len(text)):
        if text[k] == "{":
            depth += 1
        elif text[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(text)


def definitions(text, name):
    """(parameters, body start, body end) of each definition of the function in the text."""
    out = []
    for m in re.finditer(r"(?<![\w.>])" + name + r"\s*\(", text):
        close = closing_paren(text, m.end() - 1)
        after = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{", text[close + 1:])
        if close < len(text) and after:
            brace = close + after.end()
            out.append((text[m.end():close], brace, braced_end(text, brace)))
    return out


def closing_paren(text, opening):
    depth = 0
    for k in range(opening, len(text)):
        if text[k] == "(":
            depth += 1
        elif text[k] == ")":
            depth -= 1
            if depth == 0:
                return k
        elif text[k] in ";{}":
            break
    return len(text)


def connection_accessors(sources, folder, literal, variables):
    """The functions the folder's headers declare that answer a connection or
    a unit of work on the file: those whose definition in the folder names
    the file (its literal, a constant given it, or its record table's file())."""
    own = {rel: text for rel, text in sources.items() if rel.replace(os.sep, "/").split("/")[0] == folder}
    constants = set()
    for text in sources.values():
        constants |= constants_of(text, literal)
    names = "|".join([literal] + [r"\b" + c + r"\b" for c in sorted(constants)]
                     + [r"\b" + v + r"\s*\.\s*file\s*\(" for v in sorted(variables)])
    found = set()
    for rel, text in own.items():
        if not rel.endswith(".h"):
            continue
        for m in CONNECTION_ACCESSOR.finditer(text):
            name = m.group(1)
            if name in found:
                continue
            if any(re.search(names, other[start:end]) for other in own.values() for _, start, end in definitions(other, name)):
                found.add(name)
    return sorted(found)


def ownership(files, sources):
    """Each data file of the definition with its owner and how it is owned,
    and the problems of ownership: a file no record table declares, a file
    two folders declare."""
    declared = {}
    for rel, text in sources.items():
        folder = rel.replace(os.sep, "/").split("/")[0]
        for m in RECORD_TABLE.finditer(text):
            declared.setdefault(m.group(2).lower(), set()).add((folder, m.group(1)))
    narrow = {}
    for what, owners, names in OWNED_FILES:
        for file in files:
            if re.search(names, '"' + file + '"'):
                narrow[file.lower()] = (", ".join(sorted(owners)), what)
    rows, problems = [], []
    for file in files:
        key = file.lower()
        if key in narrow:
            rows.append((file, narrow[key][0], "its owner's files only"))
        elif key in declared:
            folders = sorted({f for f, _ in declared[key]})
            tables = ", ".join(sorted(t for _, t in declared[key]))
            rows.append((file, "/".join(folders), "record table " + tables))
            if len(folders) > 1:
                problems.append(f"{file}: declared by record tables in {' and '.join(folders)}")
        else:
            rows.append((file, "-", "no owner"))
            problems.append(f"{file}: no owner (declare its record table beside the code that writes it)")
    return rows, problems


def header_constants(sources, literal):
    """Constants that headers give the file's literal, each with the header
    that gives it: a file that includes the header may use them."""
    found = {}
    for rel, text in sources.items():
        if rel.endswith(".h"):
            for c in constants_of(text, literal):
                found.setdefault(c, set()).add(rel.replace(os.sep, "/"))
    return found


INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')


def included_by(sources):
    """Each file's includes, followed through the headers they include."""
    direct = {rel.replace(os.sep, "/"): set(INCLUDE.findall(text)) for rel, text in sources.items()}
    closed = {}
    for rel in direct:
        seen, todo = set(), list(direct[rel])
        while todo:
            h = todo.pop()
            if h not in seen:
                seen.add(h)
                todo.extend(direct.get(h, ()))
        closed[rel] = seen
    return closed


def visible_constants(included, constants):
    """The header constants a file sees: those of the headers it includes."""
    return {c for c, headers in constants.items() if headers & included}


def constants_of(text, literal):
    """The constants the text gives the literal ("const QString kFile = QStringLiteral(\"X.Mdb\")")."""
    found = set()
    for m in re.finditer(literal, text):
        line = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        c = re.search(r"\b(k\w+)\s*(?:=|\{|\()[\sA-Za-z_(]*$", line)
        if c:
            found.add(c.group(1))
    return found


# A call that writes, on a connection (exec, insert, save, inserter) or on a
# record table (insert, update, save, remove and the other writes it makes).
WRITE_METHOD = (r"\s*(?:\.|->)\s*(?:exec|insert|save|inserter|update|updateAllBut|overwriteAllBut|insertRow|saveRow"
                r"|remove|removeAll|removeRow|removeExactly|setRow|setRows|setFirstOf|setByKey|copyFromFirstOf)\s*\(")
# What a write statement writes: its table, qualified or quoted or not, or a
# placeholder ("%1") or nothing (a table joined on after the literal).
STATEMENT = re.compile(
    r"\b(?:insert\s+(?:or\s+\w+\s+)?into|replace\s+into|delete\s+from)\b(?P<a>\s*[\w\\\"\[\]`.%]*)"
    r"|\bupdate\s+(?:or\s+\w+\s+)?(?P<b>[\w\\\"\[\]`.%]+)\s+set\b|\bUPDATE(?P<c>\s*)$", re.I)


def statements_of(body):
    """The table each write statement of a literal writes, as written (the
    last part of a qualified name, its quotes taken off); "" for one the
    literal does not name (a placeholder, or a name joined on after it)."""
    out = []
    for m in STATEMENT.finditer(body):
        target = next(g for g in (m.group("a"), m.group("b"), m.group("c")) if g is not None).strip()
        name = re.sub(r"[\\\"\[\]`]", "", target).split(".")[-1]
        out.append("" if not name or "%" in name else name)
    return out


def function_end(text, start):
    """Where the function holding the position ends (its closing brace at the
    start of a line)."""
    end = text.find("\n}", start)
    return end if end >= 0 else len(text)


def first_of_list(text, expression, before=None):
    """The text of the first file of a unit of work's file list: a braced
    list, a QStringList built in place, or a variable holding one (its first
    element, or the first it is given)."""
    expression = expression.strip()
    m = re.match(r"(?:QStringList|QList\s*<[^;]*?>)?\s*(?:\(\s*\)\s*<<|\{\s*\}\s*<<|\{)\s*\{?\s*([^,;{}]+)", expression)
    if m:
        return m.group(1)
    m = re.match(r"(\w+)\s*(?:[,)}]|$)", expression)
    if not m:
        return ""
    var = m.group(1)
    # The variable as last declared before the unit of work takes it.
    text = text[:before] if before is not None else text
    declared = list(re.finditer(r"\b" + var + r"\s*(?:=\s*(?:QStringList|QList\s*<[^;]*?>)?\s*)?(?:[{(]\s*\{?\s*([^,;{}()]*(?:\(\s*\))?)|;)", text))
    if not declared:
        return ""
    if declared[-1].group(1) and declared[-1].group(1).strip():
        return declared[-1].group(1)
    given = re.search(r"\b" + var + r"\s*(?:<<|\.append\s*\(|\.push_back\s*\(|\.prepend\s*\(|\.push_front\s*\(|\+=)"
                      r"\s*(?:QStringList\s*)?\{?\s*\{?\s*([^,;{}]+)", text[declared[-1].start():])
    return given.group(1) if given else ""


def write_handles(text, name, accessors):
    """Where the text holds a connection, a unit of work's connection or a
    record table of the file, as (pattern, start, end) of the text: opened on
    it, a unit of work that leads with it, an accessor its owner exports, and
    every variable given one of those, followed for a few steps."""
    whole = (0, len(text))
    handles = [(r"(?:\w+::)*Connection::open\s*\([^;]*?" + name + r"[^;]*?\)", *whole)]
    if accessors:
        handles.append((accessors, *whole))
    work = re.compile(r"\b(?:UnitOfWork\s+(\w+)\s*[({]|(\w+)\s*=\s*std::make_(?:unique|shared)\s*<\s*(?:\w+::)*UnitOfWork\s*>\s*\()"
                      r"\s*[^,;]+?,\s*([^;]*)")
    for m in work.finditer(text):
        if re.search(name, first_of_list(text, m.group(3), m.start())):
            var = m.group(1) or m.group(2)
            handles.append((r"(?<![\w.>])" + var + r"\s*(?:\.|->)\s*db\s*\(\s*\)", m.start(), function_end(text, m.start())))
    seen = set()
    for _ in range(4):
        grown = []
        for pattern, start, end in handles:
            for param, body_start, body_end in handed_to_helpers(text, pattern, start, end):
                if (param, body_start) not in seen:
                    seen.add((param, body_start))
                    grown.append((r"(?<![\w.>])" + param + r"\b(?!\s*\()", body_start, body_end))
            binding = re.compile(r"\b(\w+)\s*(?:=|\(|\{)\s*&?\s*(?:std::move\s*\(\s*)?(?:\w+\s*::\s*)*(?:" + pattern
                                 + r")(?!\s*(?:\.|->))")
            for m in binding.finditer(text, start, end):
                var = m.group(1)
                if var in seen or var in ("return", "if", "while"):
                    continue
                seen.add(var)
                # A member (db_) holds it for the whole file; a local until its function ends.
                scope = whole if var.endswith("_") else (m.start(), function_end(text, m.start()))
                grown.append((r"(?<![\w.>])" + var + r"\b(?!\s*\()", *scope))
        if not grown:
            break
        handles += grown
    return handles


def handed_to_helpers(text, pattern, start, end):
    """The parameters of the text's own functions that a call hands the
    handle to, each with its function's body: (name, body start, body end)."""
    out = []
    for m in re.finditer(pattern, text[:end]):
        if m.start() < start or not re.match(r"\s*[,)]", text[m.end():]):
            continue
        # The call the handle is an argument of, and which argument.
        depth, place, k = 0, 0, m.start() - 1
        while k >= 0 and text[k] not in ";{}":
            if text[k] == ")":
                depth += 1
            elif text[k] == "(":
                if depth == 0:
                    break
                depth -= 1
            elif text[k] == "," and depth == 0:
                place += 1
            k -= 1
        if k < 0 or text[k] != "(":
            continue
        callee = re.search(r"(\w+)\s*$", text[:k])
        if not callee or callee.group(1) in ("if", "while", "for", "switch", "return"):
            continue
        for params, body_start, body_end in definitions(text, callee.group(1)):
            parts = split_top_level(params)
            if place < len(parts):
                name = re.search(r"(\w+)\s*(?:\[[^\]]*\]\s*)?$", parts[place].split("=")[0].strip())
                if name:
                    out.append((name.group(1), body_start, body_end))
    return out


def split_top_level(params):
    """A parameter or argument list cut at its own commas."""
    parts, depth, current = [], 0, ""
    for ch in params:
        if ch in "(<[{":
            depth += 1
        elif ch in ")>]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current)
    return parts


def owner_offences(rel, text, declared=(), shared_constants=None, included=None, narrow=None, tables=None,
                   written=()):
    """Writes to a data file made outside its owner."""
    rel = rel.replace(os.sep, "/")
    found = []
    folder = rel.split("/")[0]

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    narrow = narrow if narrow is not None else [(what, owners, names, None) for what, owners, names in OWNED_FILES]
    rules = [(what, rel in owners, names, exported) for what, owners, names, exported in narrow]
    for file, owner, literal, table in declared:
        constants = constants_of(text, literal) | visible_constants(included or set(), (shared_constants or {}).get(file, {}))
        names = "|".join([literal] + [r"\b" + c + r"\b" for c in sorted(constants)]
                         + ([table + r"\s*\.\s*file\s*\(\s*\)"] if table else []))
        rules.append((file, folder == owner, names, table))
    names_of = {what: names for what, _, names, _ in rules}
    for what, is_owner, names, accessors in rules:
        if is_owner:
            continue
        # A variable given the file's name names it too.
        given = set() if not re.search(names, text) else {m.group(1) for m in re.finditer(r"\b(\w+)\s*(?:=|\{|\()\s*(?:\w+\s*::\s*)*(?:" + names + r")(?!\s*::)", text)}
        given -= {"return", "open", "if", "table", "QStringLiteral", "QString", "QLatin1String"}
        if given:
            names = "|".join([names] + [r"\b" + g + r"\b(?!\s*\()" for g in sorted(given)])
        name = "(?:" + names + ")"
        named = bool(re.search(names, text))
        # A statement that writes one of the file's tables by name (qualified
        # or not), in a column block or not: the file is the one written when
        # the text names it or names no other file with a table so called.
        for line, table in written:
            owned_by = (tables or {}).get(table.lower(), ())
            if what not in owned_by:
                continue
            others = [names_of[w] for w in owned_by if w != what and w in names_of]
            if named or not any(re.search(n, text) for n in others):
                found.append((line, f"{what} written outside its owner", table))
        # Every write below names the file or reaches it through an accessor.
        if not named and not (accessors and re.search(accessors, text)):
            continue
        for m in re.finditer(r"\.\s*table\s*\(\s*(?:\w+::)*" + name, text):
            found.append((line_of(m.start()), f"{what}'s table addressed outside its owner", m.group(0)))
        writes = set()
        for pattern, start, end in write_handles(text, name, accessors):
            for w in re.finditer("(?:" + pattern + ")" + WRITE_METHOD, text[:end]):
                if w.start() >= start and w.start() not in writes:
                    writes.add(w.start())
                    found.append((line_of(w.start()), f"{what} written outside its owner", w.group(0)))
    return found


def tables_of_definition(src_root):
    """Each data file the definition lays, with the names of its tables."""
    with open(os.path.join(src_root, DEFINITION_FILE), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'R"\((.*?)\)"', text, re.S)
    tables, file = {}, None
    for line in (m.group(1) if m else "").splitlines():
        f = re.match(r"\s*file\s+(\S+)", line)
        t = re.match(r"\s*table\s+(\w+)\s*:", line)
        if f:
            file = f.group(1)
            tables.setdefault(file, [])
        elif t and file:
            tables[file].append(t.group(1))
    return tables


# The statements on a record's table are made by its record table alone: by
# the statement maker, the few files of the data layer that build a
# statement from a record table's declaration (or, for the schema upgrade,
# from the table the definition lays). A statement written by hand
# elsewhere is refused but for these, each with why it stands: (file, the
# statement as written, why); an entry no longer found is told.
STATEMENT_EXCEPTIONS = []
STATEMENT_MAKER = {"data/RecordTable.h", "data/RowInserter.cpp", "data/LoadedRow.cpp", "data/TableRebuild.cpp"}


def statement_offences(rel, texts, record_tables):
    """Hand-written write statements on a record's table (or on a table the
    literal does not name, a placeholder or a name joined on), and the
    exceptions they used."""
    rel = rel.replace(os.sep, "/")
    found, used = [], set()
    if rel in STATEMENT_MAKER:
        return found, used
    for line, body, _, _ in texts:
        for table in statements_of(body):
            if table and table.lower() not in record_tables:
                continue
            said = " ".join(body.split())
            excused = [e for e in STATEMENT_EXCEPTIONS if e[0] == rel and said == e[1]]
            if excused:
                used.add(excused[0][:2])
                continue
            found.append((line, "a statement on a record's table written by hand: let its record table make it"
                          if table else "a write statement whose table it does not name: let the record table make it",
                          said))
    return found, used


def scan(src_root):
    columns = columns_of_definition(src_root)
    lower_columns = {c.lower() for c in columns}
    sources = {}
    for dirpath, _, files in os.walk(src_root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src_root)
            with open(path, encoding="utf-8") as f:
                sources[rel] = f.read()
    code = {rel: without_comments(text) for rel, text in sources.items()}
    scan.ownership = ownership(files_of_definition(src_root), code)
    declared = declared_owners(code)
    shared = {file: header_constants(code, literal) for file, _, literal, _ in declared}
    includes = included_by(sources)
    narrow = [(what, owners, names, exported_accessors(code, owners)) for what, owners, names in OWNED_FILES]
    # Each table name with the files that hold a table so called.
    tables = {}
    for file, names in tables_of_definition(src_root).items():
        what = next((w for w, _, n in OWNED_FILES if re.search(n, '"' + file + '"')), file)
        for table in names:
            tables.setdefault(table.lower(), []).append(what)
    record_tables = {m.group(1).lower() for text in code.values() for m in RECORD_TABLE_NAME.finditer(text)}
    result, used = {}, set()
    for rel, text in sources.items():
        texts = literals(text)
        written = [(line, table) for line, body, _, _ in texts for table in statements_of(body) if table]
        statements, excused = statement_offences(rel, texts, record_tables)
        used |= excused
        found = statements
        if rel not in EXEMPT:
            found = offences(rel, text, columns, lower_columns, texts) + owner_offences(
                rel, code[rel], declared, shared, includes.get(rel.replace(os.sep, "/")), narrow, tables, written) + found
        if found:
            result[rel.replace(os.sep, "/")] = found
    scan.stale = [e for e in STATEMENT_EXCEPTIONS if e[:2] not in used]
    return result


def read_allowlist(path):
    allowed = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for raw in f:
                line = raw.split("#", 1)[0].strip()
                if line:
                    name, count = line.rsplit(None, 1)
                    allowed[name] = int(count)
    return allowed


def check(src_root, allowlist):
    found = scan(src_root)
    allowed = read_allowlist(allowlist)
    problems, shrunk = [], []
    for rel in sorted(found):
        have, may = len(found[rel]), allowed.get(rel, 0)
        if have > may:
            head = f"{rel}: {have} where {may} are allowed" if may else f"{rel}: not allowed any"
            problems.append(head + "".join(f"\n      {rel}:{line}: {why}: \"{shorten(body)}\""
                                           for line, why, body in found[rel]))
        elif have < may:
            shrunk.append(f"{rel}: {have} (listed {may})")
    for rel in sorted(set(allowed) - set(found)):
        shrunk.append(f"{rel}: 0 (listed {allowed[rel]})")
    total = sum(len(v) for v in found.values())
    return problems, shrunk, total, found


def shorten(body):
    body = " ".join(body.split())
    return body if len(body) <= 70 else body[:67] + "..."


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if a != "--list"]
    src_root = os.path.abspath(args[0] if args else os.path.join(here, "..", "src"))
    allowlist = args[1] if len(args) > 1 else os.path.join(here, "column-offenders.txt")
    if "--list" in sys.argv:
        for rel, found in sorted(scan(src_root).items()):
            print(f"{rel} {len(found)}")
        return 0
    problems, shrunk, total, found = check(src_root, allowlist)
    owners, unowned = scan.ownership
    outside = {}
    for rel, offences_of in found.items():
        for _, why, _ in offences_of:
            if "outside its owner" in why:
                what = why.split(" written outside")[0].split("'s table addressed")[0]
                outside[what] = outside.get(what, 0) + 1
    print("Data files, their owners and the writes found outside them:")
    for file, owner, how in owners:
        what = next((w for w, _, names in OWNED_FILES if re.search(names, '"' + file + '"')), file)
        print(f"  {file:<12} {owner:<44} {how:<34} outside: {outside.get(what, 0)}")
    if unowned:
        problems = problems + unowned
    if problems:
        print("Columns named where they do not belong:")
        for p in problems:
            print("  " + p)
    if shrunk:
        print("Fewer than listed (shrink scripts/column-offenders.txt; --list prints the counts):")
        for s in shrunk:
            print("  " + s)
    if scan.stale:
        print("Statement exceptions no longer found (take them off STATEMENT_EXCEPTIONS):")
        for rel, words, _ in scan.stale:
            print(f"  {rel}: {words}")
    print(f"Hand-written statements on records' tables: {len(STATEMENT_EXCEPTIONS) - len(scan.stale)} excused"
          " until their record tables make them.")
    print(f"Columns named outside their mapping: {total} in all.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
