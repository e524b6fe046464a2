// The windows a receptionist opens every day, on a large gym's years of
// history: each window or action timed through the window's own code path
// (offscreen, as a person would drive it: the window opened by name, a button
// clicked, a letter typed), until its first rows are painted; beside the raw
// SQLite C API running the same statements on the same files; with the peak
// memory of the process that ran it.
//
//   korvanel-window-bench --gym DIR [--blocking-gym DIR] [--runs N] [--case NAME] [--cold] [--rows]
//
// --rows: each case also as a tab-separated line "ROW key what first warm
// floor peak goal met" (milliseconds, MB), for bench/growth.sh.
// --cold: each first run reads the gym's files from the disk (they are put
// out of the page cache first), as the first window of a day would.
//
// Each case runs in a process of its own, so that its peak memory is its own
// and its first run is the first of a process: the bench starts itself once
// per case with --case and prints one line per case.
#include "bench/WindowBenchDesk.h"

namespace {

std::vector<Case> cases(const Sample& s)
{
    using P = kv::bench::BenchProgram;
    std::vector<Case> all;

    all.push_back({"member-open", "member window, open", 300,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "ALUNO");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("ALUNO"))); }};
                   },
                   {}});

    const SumAside byMember = feeFloor(
        "A4 <> ? AND A4 <> '' AND DP BETWEEN ? AND ? AND NOME = ? AND NOME COLLATE BINARY = ?",
        {"A", iso(kPeriodStart), iso(kToday), s.member.toStdString(), s.member.toStdString()}, {"DP", "CONTROLE"},
        kLedgerSettledByName);
    all.push_back({"fee-by-member", "fee window, \"Pago\" + \"VER POR ALUNO\", a member's payments", 100,
                   [s](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command2");
                                      paintLists(w);
                                      gNote = std::to_string(rowsShown(w, "Grid2")) + " rows";
                                      return w;
                                  },
                                  [&p, s] {
                                      QWidget* w = feeSearchPage(p);
                                      if (auto* m2 = control<QComboBox>(w, "M2")) m2->setEditText(s.member);
                                      setDate(w, "A2", kPeriodStart);
                                      setDate(w, "A3", kToday);
                                  }};
                   },
                   byMember.run, {}, byMember.after});

    const SumAside byDate = feeFloor("A4 <> ? AND A4 <> '' AND DP BETWEEN ? AND ?", {"A", iso(s.paidDay), iso(s.paidDay)},
                                     {"DP", "CONTROLE"}, {});
    all.push_back({"fee-by-date", "fee window, \"Pago\" + \"VER POR DATA\", one day", 100,
                   [s](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command10");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p, s] {
                                      QWidget* w = feeSearchPage(p);
                                      setDate(w, "A2", s.paidDay);
                                      setDate(w, "A3", s.paidDay);
                                  }};
                   },
                   byDate.run, {}, byDate.after});

    // Its first page, then the ledger counted and summed aside; the next page once the count is in.
    const auto everyFeeFloor = [](bool waited) {
        return uncountedList({{"CAIXA1.Mdb", "CADA", "*", "", {"NOME", "CONTROLE"}, {}, {}, {}, kLedgerByName},
                              {"SELECT count(*) AS kv_count, kv_money_sum(A5) AS kv_total FROM CADA"},
                              {},
                              0,
                              1,
                              waited});
    };
    const SumAside everyFee = everyFeeFloor(false);
    all.push_back({"fee-all", "fee window, \"Pago\" + \"VER TODOS\", first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command9");
                                      settle([w] { return rowsShown(w, "Grid2") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { feeSearchPage(p); }};
                   },
                   everyFee.run, {}, everyFee.after});

    all.push_back({"fee-total", "fee window, \"Pago\" + \"VER TODOS\", to the total shown", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command9");
                                      settle([w] { return rowsShown(w, "Grid2") > 0 && totalsShown(w); });
                                      countInRun(w);
                                      paintLists(w);
                                      if (auto* total = control<QLabel>(w, "T2")) total->repaint();
                                      return w;
                                  },
                                  [&p] { feeSearchPage(p); }};
                   },
                   // The window sums the ledger aside after its first rows are read.
                   everyFeeFloor(true).run});

    // The columns named and the first page read; the ledger counted aside
    // (its columns named again there); the next page once the count is in.
    const SumAside everyEntry = uncountedList({{"CAIXA1.Mdb", "CADA", "*", "", {"CONTROLE"}, {}},
                                               {"SELECT * FROM CADA LIMIT 0", "SELECT count(*) FROM CADA"},
                                               {},
                                               0,
                                               1,
                                               false});
    all.push_back({"todo-open", "browser of every ledger entry, first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "TODO");
                                      settle([w] { return rowsShown(w, "DBGrid1") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("TODO"))); }};
                   },
                   [run = everyEntry.run] {
                       RawPages("CAIXA1.Mdb").rows("SELECT * FROM CADA LIMIT 0");
                       run();
                   },
                   {}, everyEntry.after});

    // The same for the names under the letter.
    const std::string underM = "NOME >= ? AND NOME < ? AND NOME LIKE ? ESCAPE '\\'";
    const SumAside byLetter = uncountedList({{"CAIXA1.Mdb", "CADA", "*", underM, {"NOME", "CONTROLE"}, {"m", "n", "m%"}, {}, {}, kLedgerByName},
                                             // Each part counted from its own index.
                                             {"SELECT * FROM CADA LIMIT 0",
                                              "SELECT (SELECT count(*) FROM CADA INDEXED BY ix_cada_nome_a4_open WHERE A4 = 'A' AND ("
                                                  + underM + ")) + (SELECT count(*) FROM CADA INDEXED BY ix_cada_nome_a4_settled "
                                                  "WHERE A4 IS NOT 'A' AND (" + underM + "))"},
                                             {"m", "n", "m%", "m", "n", "m%"},
                                             0,
                                             1,
                                             false});
    all.push_back({"todo-letter", "browser of every ledger entry, a letter typed", 200,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("TODO"));
                                      auto* name = control<QLineEdit>(w, "nome");
                                      QTest::keyClick(name, Qt::Key_M);
                                      settle([w] {
                                          auto* view = w->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
                                          return view && view->model() && view->model()->rowCount() > 0
                                                 && w->property("kvFilterPending").toBool() == false;
                                      });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("TODO"));
                                      if (!w) {
                                          w = openWindow(p, "TODO");
                                          settle([w] { return rowsShown(w, "DBGrid1") > 0; });
                                      }
                                      if (auto* name = control<QLineEdit>(w, "nome")) name->clear();
                                      QCoreApplication::processEvents();
                                  }};
                   },
                   [run = byLetter.run] {
                       RawPages("CAIXA1.Mdb").rows("SELECT * FROM CADA LIMIT 0");
                       run();
                   },
                   {}, byLetter.after});

    // The window reads its first page and counts the book with its sums
    // aside; its next page comes once the count is in.
    const auto cashBookFloor = [](bool waited) {
        return uncountedList({kCashListing, {kCashTotals}, {"Débito", "Crédito"}, 0, 1, waited});
    };
    const SumAside cashBook = cashBookFloor(false);
    all.push_back({"cash-all", "cash book \"> VER TODOS\", first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CAIXA"));
                                      click(w, "Command4");
                                      settle([w] { return rowsShown(w, "Grid1") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] {
                                      if (!p.windows.find(QStringLiteral("CAIXA"))) openWindow(p, "CAIXA");
                                  }};
                   },
                   cashBook.run, {}, cashBook.after});

    all.push_back({"cash-total", "cash book \"> VER TODOS\", to the totals shown", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CAIXA"));
                                      click(w, "Command4");
                                      settle([w] { return rowsShown(w, "Grid1") > 0 && totalsShown(w); });
                                      countInRun(w);
                                      paintLists(w);
                                      for (const char* total : {"A7", "A8", "A9"})
                                          if (auto* l = control<QLabel>(w, total)) l->repaint();
                                      return w;
                                  },
                                  [&p] {
                                      if (!p.windows.find(QStringLiteral("CAIXA"))) openWindow(p, "CAIXA");
                                  }};
                   },
                   // The book is summed aside while its first rows are read.
                   cashBookFloor(true).run});

    // The period's first page, then its receipts counted aside; the next page once the count is in.
    const std::vector<std::string> period{iso(QDate(2000, 1, 1)), iso(kToday)};
    const SumAside receipts = uncountedList({{"RECI.Mdb", "RECI", "*", "R6 BETWEEN ? AND ?", {"R6 DESC", "CODIGO DESC", "rowid DESC"}, period},
                                             {"SELECT count(*) FROM RECI WHERE R6 BETWEEN ? AND ?"},
                                             period,
                                             0,
                                             1,
                                             false});
    all.push_back({"receipt-search", "receipt search 2000 to today, first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("RECIBO"));
                                      click(w, "Command3");
                                      settle([w] { return rowsShown(w, "Grid2") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("RECIBO"));
                                      if (!w) {
                                          w = openWindow(p, "RECIBO");
                                          if (auto* tabs = w->findChild<QTabWidget*>()) tabs->setCurrentIndex(1);
                                      }
                                      setDate(w, "D1", QDate(2000, 1, 1));
                                      setDate(w, "D2", kToday);
                                  }};
                   },
                   receipts.run, {}, receipts.after});

    all.push_back({"receipt-open", "receipt window, open", 100,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "RECIBO");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("RECIBO"))); }};
                   },
                   // What the window reads as it opens: its lists, the gym's
                   // record, the next receipt's number and the first page of names.
                   [] {
                       Raw("PRO.Mdb").rows("SELECT p2 FROM PRO ORDER BY p2, rowid");
                       Raw("CC1.Mdb").rows("SELECT A1 FROM A1 ORDER BY A1");
                       Raw("NOME.Mdb").rows("SELECT rowid AS kv_row, N1, N2, N3, N4, N5, x10 FROM NOME ORDER BY N1, rowid LIMIT 1");
                       Raw("MODA.Mdb").rows("SELECT m2 FROM moda WHERE m2 <> '' GROUP BY m2 ORDER BY m2");
                       Raw("RECI.Mdb").rows("SELECT max(CAST(CODIGO AS INTEGER) COLLATE BINARY) FROM RECI WHERE CODIGO <> '' "
                                            "AND CODIGO NOT GLOB '*[^0-9]*' AND length(CODIGO) <= 18");
                       RawPages("ALU.Mdb").rows("SELECT m2, min(rowid) FROM alu WHERE m2 <> '' GROUP BY m2 ORDER BY m2 LIMIT 100");
                       Raw("c1.mdb").rows("SELECT A1 FROM A1 GROUP BY A1 ORDER BY A1");
                   }});

    all.push_back({"member-attendance", "member window, the page \"05- Presença\"", 300,
                   [s](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("ALUNO"));
                                      auto* tabs = control<QTabWidget>(w, "SSTab1");
                                      QTabBar* bar = tabs->tabBar();
                                      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
                                      settle([w] { return rowsShown(w, "DBGrid1") > 0; });
                                      paintLists(w);
                                      gNote = std::to_string(rowsShown(w, "DBGrid1")) + " rows";
                                      return w;
                                  },
                                  // The page is read once per member shown: a window of its own each run.
                                  [&p, s] {
                                      closeWindow(p.windows.find(QStringLiteral("ALUNO")));
                                      QWidget* w = openWindow(p, "ALUNO");
                                      if (auto* m2 = control<QComboBox>(w, "M2")) m2->setEditText(s.member);
                                      QCoreApplication::processEvents();
                                  }};
                   },
                   [s] {
                       // The first page, read before any count: a member's presences fit in it.
                       RawPager(gFolder,
                                RawListing{"freque.Mdb", "freque", "rowid AS kv_rowid, a1, a2, data, a3", "a2 = ?", {"data", "rowid"},
                                           {s.member.toStdString()}},
                                false)
                           .next();
                   }});

    // Its first screen: the first page read by the index of name and code,
    // then every name counted aside; the next page once the count is in.
    const SumAside pickList =
        uncountedList({{"ALU.Mdb", "alu", "m1, m2", "m2 LIKE ? ESCAPE '\\'", {"m2", "rowid"}, {"%"}, "ix_alu_m2_m1"},
                       {"SELECT count(*) FROM alu INDEXED BY ix_alu_m2_m1 WHERE m2 LIKE ? ESCAPE '\\'"},
                       {"%"},
                       0,
                       1,
                       false});
    all.push_back({"pick-open", "pick by name, open", 100,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "busnome");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("busnome"))); }};
                   },
                   [run = pickList.run] {
                       Raw("ALU.Mdb").rows("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_alu_m2_m1'");
                       run();
                   },
                   {},
                   pickList.after});

    {
        // January 2027 generated on a copy of the gym, from the fee window's
        // button to its lists of the billed and the inactive filled; the
        // month is taken out again before each run, untimed.
        auto copy = std::make_shared<FolderCopy>(gFolder);
        static const std::string what =
            "monthly generation, " + kv::bench::thousands(kv::bench::membersOf(gFolder)).toStdString() + " members";
        all.push_back({"generation", what.c_str(), 5000,
                       [copy](P& p, DeskPrompt&) {
                           return Run{[&p] {
                                          QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                          // A timer on the window's thread: a gap between its
                                          // ticks is a time the window did not answer.
                                          QElapsedTimer clock;
                                          qint64 lastTick = 0, longest = 0;
                                          QTimer ticks;
                                          ticks.setTimerType(Qt::PreciseTimer);
                                          QObject::connect(&ticks, &QTimer::timeout, [&] {
                                              longest = std::max(longest, clock.elapsed() - lastTick);
                                              lastTick = clock.elapsed();
                                          });
                                          clock.start();
                                          ticks.start(5);
                                          click(w, "Command4");
                                          paintLists(w);
                                          ticks.stop();
                                          longest = std::max(longest, clock.elapsed() - lastTick);
                                          gLongestStallMs = std::max(gLongestStallMs, double(longest));
                                          return w;
                                      },
                                      [&p, copy] {
                                          kv::bench::generation::removeGeneratedMonth(copy->path());
                                          if (!p.windows.find(QStringLiteral("CONTAS"))) {
                                              p.services.data = kv::DataFolder(copy->path());
                                              openWindow(p, "CONTAS");
                                          }
                                          QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                          if (auto* month = control<QComboBox>(w, "MES")) month->setCurrentIndex(0);
                                          if (auto* year = control<QLineEdit>(w, "ANO")) year->setText(QString::fromLatin1(kv::bench::generation::kYear));
                                      }};
                       },
                       [copy] {
                           if (kv::bench::generation::rawGeneration(copy->path(), kv::kFirstScreenLines) == 0)
                               std::fprintf(stderr, "the floor added no fee\n");
                       },
                       [copy] { kv::bench::generation::removeGeneratedMonth(copy->path()); }});
    }

    // The blocking window lists the open fees overdue by three days as it
    // opens, and by the days typed at "< NOVA BUSCA" (one here): one read of
    // the open entries of the period in name order, each line's due day,
    // name and amount. Only read, so on the gym itself.
    const auto overdueFloor = [](int days) {
        return [days] {
            RawPages("CAIXA1.Mdb").rows(kOverdueLines, {iso(QDate(2000, 1, 1)), iso(kToday.addDays(-days))});
        };
    };
    auto stalls = std::make_shared<StallWatch>();
    all.push_back({"blocking-open", "blocking window, open (3 days overdue)", 0,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      stalls->start();
                                      QWidget* w = openWindow(p, "bloque");
                                      listRead(w);
                                      stalls->stop();
                                      static bool told = false;
                                      if (!told) std::fprintf(stderr, "blocking lines: %d\n", rowsShown(w, "Grid1"));
                                      told = true;
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("bloque"))); }};
                   },
                   overdueFloor(3)});
    all.push_back({"blocking-search", "blocking window, \"< NOVA BUSCA\" (1 day)", 0,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      QWidget* w = p.windows.find(QStringLiteral("bloque"));
                                      stalls->start();
                                      click(w, "Command3");
                                      listRead(w);
                                      stalls->stop();
                                      return w;
                                  },
                                  [&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("bloque"));
                                      if (!w) {
                                          w = openWindow(p, "bloque");
                                          listRead(w);
                                      }
                                      if (auto* days = control<QLineEdit>(w, "DIA")) days->setText(QStringLiteral("1"));
                                  }};
                   },
                   overdueFloor(1)});
    // The financial statement's income: every enrolment of the active members
    // listed with its member's name, and their sum, read aside in one read
    // transaction; timed from the click to the rows and the total shown, the
    // window's thread watched meanwhile. The floor runs the same two
    // statements in one transaction and keeps every row's texts.
    all.push_back({"statement-income", "financial statement, \"> Ver\" to the rows and total shown", 1000,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      QWidget* w = p.windows.find(QStringLiteral("demo"));
                                      stalls->start();
                                      click(w, "Command7");
                                      listRead(w);
                                      stalls->stop();
                                      if (auto* total = control<QLabel>(w, "TT")) total->repaint();
                                      gNote = std::to_string(rowsShown(w, "Grid1")) + " rows";
                                      return w;
                                  },
                                  [&p] {
                                      if (!p.windows.find(QStringLiteral("demo"))) openWindow(p, "demo");
                                  }};
                   },
                   [] {
                       Raw moalu("MOALU.MDB");
                       const std::string alu = (gFolder + QStringLiteral("/ALU.Mdb")).toStdString();
                       sqlite3_stmt* st = nullptr;
                       sqlite3_prepare_v2(moalu.db, "ATTACH ? AS members", -1, &st, nullptr);
                       sqlite3_bind_text(st, 1, alu.c_str(), -1, SQLITE_TRANSIENT);
                       sqlite3_step(st);
                       sqlite3_finalize(st);
                       moalu.exec("PRAGMA members.mmap_size=268435456");
                       const std::string join =
                           "FROM MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1 AND MOALU.NUMERO COLLATE BINARY = a.m1 "
                           "WHERE a.m13 = 'ATIVO' AND a.m13 COLLATE BINARY = 'ATIVO'";
                       moalu.exec("BEGIN DEFERRED");
                       // The lines along the name index, the sum by the engine's choice.
                       std::string byName = join;
                       byName.replace(byName.find("members.alu a "), 14, "members.alu a INDEXED BY ix_alu_m2 ");
                       moalu.rows(("SELECT a.m1, a.m2, MOALU.P1, MOALU.P5 " + byName
                                   + " ORDER BY a.m2, a.m1, a.rowid, MOALU.rowid").c_str());
                       moalu.rows(("SELECT count(*) AS kv_count, kv_money_sum(trim(MOALU.P5)) AS kv_total " + join).c_str());
                       moalu.exec("COMMIT");
                   }});
    // The block-by-name window lists the fees overdue by two days beside its
    // name box; the card window has the name box and small lists.
    // Timed to the window shown with its name box; the overdue lines come in
    // later, their time told apart.
    // Timed to its overdue lines shown, as the desk needs them: the name box
    // shows first, the lines come in read aside.
    all.push_back({"block-by-name-open", "block-by-name window, open to its overdue lines", 100,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      stalls->start();
                                      QWidget* w = openWindow(p, "bloque1");
                                      listRead(w);
                                      stalls->stop();
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("bloque1"))); }};
                   },
                   [] {
                       RawPages("ALU.Mdb").rows("SELECT m2, min(rowid) FROM alu WHERE m2 <> '' GROUP BY m2 ORDER BY m2 LIMIT 100");
                       RawPages("CAIXA1.Mdb").rows(kOverdueLines, {iso(QDate(2000, 1, 1)), iso(kToday.addDays(-2))});
                   }});
    all.push_back({"card-open", "exercise card window, open", 100,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "FICHA");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("FICHA"))); }};
                   },
                   // The names' first page, the card's lists and its layout record.
                   [] {
                       RawPages("ALU.Mdb").rows("SELECT m2, min(rowid) FROM alu WHERE m2 <> '' GROUP BY m2 ORDER BY m2 LIMIT 100");
                       Raw("P1.mdb").rows("SELECT A1 FROM A1 ORDER BY A1");
                       Raw("P1.mdb").rows("SELECT A1 FROM A1 ORDER BY rowid");
                       Raw("X1.mdb").rows("SELECT X1, X2, X3, X4, X5, X6, X7, X8, X9, X10 FROM X1 WHERE 1 ORDER BY rowid LIMIT 1");
                   }});

    if (!gBlockingFolder.isEmpty()) {
        // One day of tolerance lists every fee open by yesterday: 12,900 lines
        // on a fill of 20,000 members (0 and 2 days list the same). Each run
        // blocks them on a copy of the smaller gym whose written files are
        // copied afresh; the floor does the same on its own copy.
        auto copy = std::make_shared<FolderCopy>(gBlockingFolder);
        all.push_back({"blocking-confirm", "blocking window, confirm 1 day's lines", 1000,
                       [copy](P& p, DeskPrompt&) {
                           return Run{[&p] {
                                          QWidget* w = p.windows.find(QStringLiteral("bloque"));
                                          click(w, "Command1");
                                          QCoreApplication::processEvents();
                                          return w;
                                      },
                                      [&p, copy] {
                                          closeWindow(p.windows.find(QStringLiteral("bloque")));
                                          copy->refresh({"ALU.Mdb", "catraca.MDB"});
                                          p.services.data = kv::DataFolder(copy->path());
                                          QWidget* w = openWindow(p, "bloque");
                                          if (auto* days = control<QLineEdit>(w, "DIA")) days->setText(QStringLiteral("1"));
                                          click(w, "Command3");
                                          listRead(w);
                                          static bool told = false;
                                          if (!told) std::fprintf(stderr, "blocking lines: %d\n", rowsShown(w, "Grid1"));
                                          told = true;
                                      }};
                       },
                       [copy] { rawBlocking(copy->path(), copy->names); },
                       [copy] {
                           copy->refresh({"ALU.Mdb", "catraca.MDB"});
                           if (copy->names.isEmpty()) copy->names = overdueNames(copy->path(), kToday.addDays(-1));
                       }});
    }
    return all;
}

// ---------------------------------------------------------------- one case, in its own process

int runCase(const QString& key)
{
    DeskPrompt prompt;
    const Sample s = sample();
    std::vector<Case> all = cases(s);
    auto it = std::find_if(all.begin(), all.end(), [&](const Case& c) { return key == QLatin1String(c.key); });
    if (it == all.end()) {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(key));
        return 2;
    }
    const Case& c = *it;
    auto program = std::make_unique<kv::bench::BenchProgram>(gFolder, kToday, &prompt);
    Run run = c.program(*program, prompt);

    // The first run of the process, timed by itself.
    run.before();
    awaitAside();
    if (gCold) evictFromCache(gFolder);
    QElapsedTimer t;
    t.start();
    run.act();
    const double first = t.nsecsElapsed() / 1e6;
    awaitAside();
    double rawFirst = 0;
    if (c.raw) {
        if (c.rawBefore) c.rawBefore();
        if (gCold) evictFromCache(gFolder);
        QElapsedTimer r;
        r.start();
        c.raw();
        rawFirst = r.nsecsElapsed() / 1e6;
        if (c.rawAfter) c.rawAfter();
    }

    double peak = peakMegabytes();
    // Each program run is charged with its own memory only: the floor's freed first.
    const kv::bench::Side programSide{[&] { run.act(); },
                                      [&] {
                                          awaitAside();
                                          run.before();
                                          awaitAside();
                                          restartPeak();
                                      },
                                      [&] {
                                          // Work the action left aside (sums, a list's rows) ends within the run's turn.
                                          awaitAside();
                                          QCoreApplication::processEvents();
                                          peak = std::max(peak, peakMegabytes());
                                      }};
    kv::bench::Side floorSide;
    if (c.raw) floorSide = {c.raw, c.rawBefore, c.rawAfter};

    // Both sides once more, their statements logged and compared.
    std::string difference;
    if (c.raw) difference = kv::bench::checkSameWork(programSide, floorSide);
    if (!difference.empty())
        std::fprintf(stderr, "%s: THE FLOOR RAN OTHER STATEMENTS THAN THE WINDOW:\n%s", c.key, difference.c_str());

    const kv::bench::TurnTimes turns = kv::bench::takeTurns(gRuns, programSide, floorSide);
    std::string same = c.raw ? (difference.empty() ? "same" : "DIFFERS") : "-";
    std::printf("RESULT\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.1f\t%s\t%s\n", c.key, first, turns.programMedian(), rawFirst,
                turns.floorMedian(), peak, same.c_str(), gNote.c_str());
    if (gLongestStallMs >= 0) std::printf("STALL\t%s\t%.1f\n", c.key, gLongestStallMs);
    std::fflush(stdout);
    return difference.empty() ? 0 : 3;
}

// ---------------------------------------------------------------- every case, a process each

int runAll(const QStringList& args)
{
    const Sample s = sample();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("gym %s: member %s, paid day %s\n", qPrintable(gFolder), qPrintable(s.member),
                qPrintable(s.paidDay.toString(QStringLiteral("dd/MM/yyyy"))));
    std::printf("\n");
    kv::bench::printHeader();
    bool allMet = true;
    const int members = kv::bench::membersOf(gFolder);
    const auto key = [](const char* k) { return std::string(k); };
    for (const Case& c : cases(s)) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList(args) << QStringLiteral("--case")
                                                                                << QLatin1String(c.key));
        child.waitForFinished(-1);
        QString line;
        double stall = -1;
        for (const QString& l : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (const qsizetype at = l.indexOf(QLatin1String("RESULT\t")); at >= 0) line = l.mid(at);
            if (const qsizetype at = l.indexOf(QLatin1String("STALL\t")); at >= 0) stall = l.mid(at).section(QLatin1Char('\t'), 2).toDouble();
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 8) {
            std::printf("%-58s failed (exit %d)\n", c.what, child.exitCode());
            std::fflush(stdout);
            allMet = false;
            continue;
        }
        kv::bench::CaseResult r;
        r.key = c.key;
        r.first = f[2].toDouble();
        r.warm = f[3].toDouble();
        r.floor = f[5].toDouble();
        r.peak = f[6].toDouble();
        r.checked = f[7] != QLatin1String("-");
        // The child told the statements that differed; here only that they did.
        if (f[7] == QLatin1String("DIFFERS")) r.difference = "see above";
        r.what = f.size() > 8 && !f[8].isEmpty() ? std::string(c.what) + " (" + f[8].toStdString() + ")" : c.what;
        r.goalMs = c.goalMs;
        r.firstHeldToGoal = true;
        r.peakLimitMb = 400;
        const auto held = std::find_if(std::begin(kRatioGoals), std::end(kRatioGoals), [&](const RatioGoal& g) {
            return key(g.key) == key(c.key) && members >= g.fromMembers;
        });
        if (held != std::end(kRatioGoals)) r.floorRatio = held->ratio;
        allMet = allMet && r.met();
        kv::bench::printCase(r);
        if (stall >= 0) {
            // Nothing need stop the window meanwhile: its floor is no stall at all.
            kv::bench::CaseResult st;
            st.key = std::string(c.key) + "-stall";
            st.what = std::string(c.what) + ", the longest stall of the window's thread";
            st.warm = stall;
            st.goalMs = 300;
            allMet = allMet && st.met();
            kv::bench::printCase(st);
        }
    }
    std::printf("\n(first: the first run of a new process%s; warm: the median of the later runs, taking turns with "
                "the floor's; peak: the process's high-water mark in the program's runs, goal under 400 MB; a case whose "
                "floor ran other statements than the window is missed)\n",
                gCold ? ", the gym's files out of the page cache" : "");
    return allMet ? 0 : 1;
}

QString option(const QStringList& args, const char* name)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    gFolder = option(args, "--gym");
    if (gFolder.isEmpty() || !QDir(gFolder).exists()) {
        std::fprintf(stderr, "uso: korvanel-window-bench --gym PASTA [--blocking-gym PASTA] [--runs N] [--case NOME] [--cold] [--rows]\n");
        return 2;
    }
    gFolder = QDir(gFolder).absolutePath();
    if (const QString b = option(args, "--blocking-gym"); !b.isEmpty()) gBlockingFolder = QDir(b).absolutePath();
    if (const QString r = option(args, "--runs"); !r.isEmpty()) gRuns = std::max(1, r.toInt());
    gCold = args.contains(QStringLiteral("--cold"));
    gRows = args.contains(QStringLiteral("--rows"));
    const QString key = option(args, "--case");
    if (!key.isEmpty()) {
        // Google Benchmark sees none of the bench's own options.
        return runCase(key);
    }
    QStringList childArgs{QStringLiteral("--gym"), gFolder, QStringLiteral("--runs"), QString::number(gRuns)};
    if (!gBlockingFolder.isEmpty()) childArgs << QStringLiteral("--blocking-gym") << gBlockingFolder;
    if (gCold) childArgs << QStringLiteral("--cold");
    return runAll(childArgs);
}
