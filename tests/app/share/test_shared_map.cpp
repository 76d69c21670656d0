// Two editor windows on one shared map: what one paints or places the other shows, without an
// undo row of its own; the builder's strokes are steps of the document's one history, and an
// undo goes out as a new stroke; a dropped connection comes back by itself; each lists the
// other as a builder. One window alone: the password asked for and kept nowhere, a refused
// stroke taken back and said in one sentence, the journal beside the bookmarks and its
// strokes from an earlier session said when they go out.

#include "SharedWindows.h"

#include "app/share/SharedMapDialog.h"
#include "app/shell/JobRunner.h"
#include "app/terrain/TerrainCommands.h"
#include "core/StaticItems.h"
#include "share/ShareAccess.h"
#include "share/StrokeJournal.h"

#include <QAction>
#include <QInputDialog>
#include <QListWidget>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tbtest;
using namespace sharedwindows;

namespace {

// A opened through File > "Open shared map...", B directly, on a fresh world.
struct TwoEditors {
    std::string uri = makeWorld();
    SharedWindow a;
    SharedWindow b;
    tbapp::MapEditorWindow& formA = a.start();
    tbapp::MapEditorWindow& formB = b.start();

    // Both opened without a message; otherwise what went wrong.
    QString open() {
        a.questions.onDialog = [&](QDialog& dialog) {
            ui<QComboBox>(dialog, "SharedMapUri")->setEditText(QString::fromStdString(uri));
            ui<QSpinBox>(dialog, "SharedMapFacet")->setValue(kFacet);
            return int(QDialog::Accepted);
        };
        ui<QAction>(formA, "OpenSharedMap1")->trigger();
        b.shared->open(QString::fromStdString(uri), kFacet);
        if (!jobsEnded())
            return "a job did not end";
        if (!a.messages.isEmpty() || !b.messages.isEmpty())
            return (a.messages + b.messages).join('\n');
        if (!a.shared->isOpen() || !b.shared->isOpen())
            return "not opened";
        return {};
    }
};

#define OPEN_BOTH(world)                                                                           \
    TwoEditors world;                                                                              \
    {                                                                                              \
        const QString why = world.open();                                                          \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                  \
    }

std::vector<tb::StaticRecord> itemsOf(tbapp::MapEditorWindow& form, int x, int y) {
    std::vector<tb::StaticRecord> records;
    for (const tb::CellItem& item : tb::itemsOnCell(*form.document().statics(), x, y))
        records.push_back(item.record);
    return records;
}

} // namespace

class SharedMapTest : public QObject {
    Q_OBJECT

private slots:
    // The jobs' threads end before the program does: libpq's TLS library frees what it keeps
    // for each thread when the thread ends, unless its own end has come first.
    void cleanupTestCase() { tbapp::jobThreads()->waitForDone(); }

    void bothOpenAndTheMenuRemembersTheUri() {
        OPEN_BOTH(w);
        QCOMPARE(w.formA.document().image().width(), kSide);
        QCOMPARE(w.formB.document().cell(7, 5), (tb::MapCell{3, 7}));
        QCOMPARE(w.a.settings->value("SharedMaps/RecentUris").toStringList(),
                 QStringList{QString::fromStdString(w.uri).trimmed()});
        QCOMPARE(w.a.state(), QString("shared: facet 4"));
        QVERIFY(w.formA.document().undoList().empty());
    }

    // A paints tile 1 over two cells, altitudes kept: one step of A's history, named after
    // the tool; B shows it with no step of its own; neither is modified.
    void aStrokeShowsInTheOtherWindowAndIsOneStep() {
        OPEN_BOTH(w);
        w.a.paintTileOne();
        drag(w.formA, {5, 5}, {6, 5});
        QCOMPARE(w.formA.document().cell(6, 5), (tb::MapCell{1, 6}));
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(6, 5), (tb::MapCell{1, 6}), 10000);
        QCOMPARE(w.formB.document().cell(5, 5), (tb::MapCell{1, 5}));
        QCOMPARE(w.formB.document().cell(7, 5), (tb::MapCell{3, 7}));
        QVERIFY(w.formB.document().undoList().empty());
        const tb::UndoList& history = w.formA.document().undoList();
        QCOMPARE(history.size(), std::size_t(1));
        QCOMPARE(history.commandSteps(), std::size_t(1));
        QCOMPARE(history.newestName(), std::string("Paint"));
        QVERIFY(!w.formA.document().isModified() && !w.formB.document().isModified());
        QTRY_COMPARE(w.a.shared->unsettledCount(), std::size_t(0));
        QCOMPARE(w.a.state(), QString("shared: facet 4"));
    }

    // B paints over one of A's cells; A's undo through the Edit menu leaves that cell as B
    // made it and says so; redo brings A's other cell back.
    void undoLeavesWhatAnotherBuilderChanged() {
        OPEN_BOTH(w);
        w.a.paintTileOne();
        drag(w.formA, {5, 5}, {6, 5});
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(6, 5), (tb::MapCell{1, 6}), 10000);
        {
            tb::MapDocument::Edit edit(w.formB.document());
            edit.recordUndo(5, 5);
            edit.write(5, 5, {9, 9});
        }
        QTRY_COMPARE_WITH_TIMEOUT(w.formA.document().cell(5, 5), (tb::MapCell{9, 9}), 10000);
        ui<QAction>(w.formA, "TlUndoStroke")->trigger();
        QCOMPARE(w.formA.document().cell(6, 5), (tb::MapCell{3, 6}));
        QCOMPARE(w.formA.document().cell(5, 5), (tb::MapCell{9, 9}));
        QCOMPARE(w.a.state(), QString("Undo: 1 cell left, others changed them"));
        QVERIFY(!w.formA.document().isModified());
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(6, 5), (tb::MapCell{3, 6}), 10000);
        QCOMPARE(w.formB.document().cell(5, 5), (tb::MapCell{9, 9}));

        ui<QAction>(w.formA, "TlRedoStroke")->trigger();
        QCOMPARE(w.formA.document().cell(6, 5), (tb::MapCell{1, 6}));
        QCOMPARE(w.a.state(), QString("Redo: 1 cell left, others changed them"));
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(6, 5), (tb::MapCell{1, 6}), 10000);
        QCOMPARE(w.formB.document().cell(5, 5), (tb::MapCell{9, 9}));
        QVERIFY(w.a.messages.isEmpty() && w.b.messages.isEmpty());
    }

    // A places two trees, B gives one a hue, and A's undo leaves that one as B made it.
    void itemsGoBothWaysAndUndoLeavesAnotherBuildersHue() {
        OPEN_BOTH(w);
        const tb::StaticRecord tree{0x0CCA, 2, 2, 5, 0};
        tb::MapDocument::Edit(w.formA.document()).addItem({10, 10, 0x0CCA, 5, 0});
        tb::MapDocument::Edit(w.formA.document()).addItem({11, 10, 0x0CCA, 5, 0});
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(w.formB, 11, 10).size(), std::size_t(1), 10000);
        QCOMPARE(itemsOf(w.formB, 10, 10), std::vector{tree});
        QVERIFY(w.formB.document().undoList().empty());
        tb::MapDocument::Edit(w.formB.document()).changeItem(10, 10, 0, {10, 10, 0x0CCA, 5, 33});
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(w.formA, 10, 10)[0].hue, std::uint16_t(33), 10000);
        ui<QAction>(w.formA, "TlUndoStroke")->trigger();
        QCOMPARE(itemsOf(w.formA, 11, 10).size(), std::size_t(0));
        QCOMPARE(itemsOf(w.formA, 10, 10).size(), std::size_t(1));
        QCOMPARE(w.a.state(), QString("Undo: 0 cells and 1 item left, others changed them"));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(w.formB, 11, 10).size(), std::size_t(0), 10000);
        QCOMPARE(itemsOf(w.formB, 10, 10)[0].hue, std::uint16_t(33));
    }

    // The server drops every connection: A's next stroke goes out once A has connected
    // again, and B, whose change feed was dropped too, shows it after it has caught up.
    void droppedConnectionsComeBackAndTheStrokeGoesOut() {
        OPEN_BOTH(w);
        tb::ShareConnection::open(adminUri())
            .execute(std::string("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE datname = '") +
                     kDatabase + "'");
        QTest::qWait(200);
        {
            tb::MapDocument::Edit edit(w.formA.document());
            edit.recordUndo(20, 20);
            edit.write(20, 20, {11, 1});
        }
        w.a.shared->commitEdits();
        QCOMPARE(w.a.shared->unsettledCount(), std::size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(
            w.a.shared->unsettledCount() == 0 && w.a.shared->waitingCount() == 0, 10000);
        QCOMPARE(w.a.state(), QString("shared: facet 4"));
        QCOMPARE(storedCell(w.uri, 20, 20), (tb::MapCell{11, 1}));
        w.b.shared->tick();
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(20, 20), (tb::MapCell{11, 1}), 10000);
        QVERIFY(w.a.messages.isEmpty() && w.b.messages.isEmpty());
        QVERIFY(!w.formA.document().isModified());
    }

    void eachListsTheOtherBuilder() {
        OPEN_BOTH(w);
        // Each beat announces the view and reads who is there.
        auto listed = [&](SharedWindow& window) {
            window.shared->tick();
            return window.shared->builders().size() == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(w.a) && listed(w.b), 10000);
        QCOMPARE(ui<QListWidget>(w.formA, "SharedBuilderList")->count(), 1);
        QVERIFY(ui<QListWidget>(w.formA, "SharedBuilderList")->item(0)->text().startsWith("tb at"));
        QVERIFY(w.a.messages.isEmpty() && w.b.messages.isEmpty());
    }

    // Its statics are on the server: there is no pair of files to compact.
    void compactSaysThereIsNothingToCompact() {
        OPEN_BOTH(w);
        ui<QAction>(w.formA, "CompactStatics1")->trigger();
        TB_WAIT_FOR_JOBS();
        QCOMPARE(w.a.messages.size(), qsizetype(1));
        QVERIFY2(w.a.messages[0].contains("not read from a file"), qPrintable(w.a.messages[0]));
        QVERIFY(w.a.shared->isOpen() && w.formA.document().statics());
    }

    // A Terrain stroke and a Fix edges each go out whole: the other window shows their
    // transitions, and the builder's undo takes the stroke back in both.
    void terrainStrokesGoOutWhole() {
        OPEN_BOTH(w);
        std::filesystem::create_directories(w.a.appDir / "terrains");
        std::filesystem::copy_file(sourceDir() / "data" / "terrains" / "demo.xml",
                                   w.a.appDir / "terrains" / "demo.xml");
        w.formA.terrainCommands().readFiles();

        // Sand over tile 3, the demo's grass: the cells around it get their transitions.
        ui<QToolButton>(w.formA, "btnTerrain")->click();
        ui<QListWidget>(w.formA, "TerrainList")->setCurrentRow(1);
        drag(w.formA, {30, 30}, {31, 30});
        QCOMPARE(w.formA.document().cell(29, 29).tileId, std::uint16_t(0x0033));
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(32, 31).tileId, std::uint16_t(0x003A),
                                  10000);
        QCOMPARE(w.formB.document().cell(29, 29), w.formA.document().cell(29, 29));
        QVERIFY(w.formB.document().undoList().empty());
        QCOMPARE(w.formA.document().undoList().newestName(), std::string("Terrain"));

        // Fix edges over a cell set back to grass by hand.
        {
            tb::MapDocument::Edit edit(w.formA.document());
            edit.recordUndo(30, 30);
            edit.write(30, 30, {3, 10});
        }
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(30, 30), (tb::MapCell{3, 10}), 10000);
        ui<QToolButton>(w.formA, "btnSelectItems")->click();
        w.a.click(30, 30);
        ui<QAction>(w.formA, "FixTerrainEdges1")->trigger();
        QCOMPARE(w.a.messages.size(), qsizetype(1));
        QTRY_VERIFY_WITH_TIMEOUT(w.formB.document().cell(30, 30).tileId != 3, 10000);
        QCOMPARE(w.formB.document().cell(30, 30), w.formA.document().cell(30, 30));

        // Undo the fix, the cell set by hand, then the Terrain stroke: all its cells at once.
        for (int step = 0; step < 3; ++step)
            ui<QAction>(w.formA, "TlUndoStroke")->trigger();
        QCOMPARE(w.formA.document().cell(29, 29), (tb::MapCell{3, 9}));
        QTRY_COMPARE_WITH_TIMEOUT(w.formB.document().cell(32, 31), (tb::MapCell{3, 12}), 10000);
        QCOMPARE(w.formB.document().cell(29, 29), (tb::MapCell{3, 9}));
        QCOMPARE(w.formB.document().cell(30, 30), (tb::MapCell{3, 10}));
    }

    // Over TCP the server wants a password that the URI does not give: the window asks for
    // it, opens, and keeps it nowhere.
    void passwordIsAskedForAndNotKept() {
        makeWorld();
        const QString uri =
            QString::fromStdString(withDatabase(trimmedLine(serverDir() / "tcp-uri"), kDatabase));
        const std::string password = trimmedLine(serverDir() / "password");
        SharedWindow a;
        a.start();
        QStringList asked;
        a.questions.onDialog = [&](QDialog& dialog) {
            asked << dialog.objectName();
            auto* input = qobject_cast<QInputDialog*>(&dialog);
            if (!input || input->textEchoMode() != QLineEdit::Password)
                return int(QDialog::Rejected);
            input->setTextValue(QString::fromStdString(password));
            return int(QDialog::Accepted);
        };
        a.shared->open(uri, kFacet);
        QTRY_VERIFY_WITH_TIMEOUT(a.shared->isOpen(), 20000);
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('\n')));
        QCOMPARE(asked, QStringList{"SharedMapPassword"});
        a.settings->sync();
        for (const QString& key : a.settings->allKeys())
            QVERIFY(!a.settings->value(key).toString().contains(QString::fromStdString(password)));
    }

    // A role that may only read: its stroke is taken back, one sentence says why, and the
    // server's own words are behind Details. Its step then takes nothing back.
    void refusedStrokeIsTakenBack() {
        const std::string uri = makeWorld();
        {
            tb::ShareConnection world = tb::ShareConnection::open(uri);
            world.execute("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                          "'tbt_reader') THEN CREATE ROLE tbt_reader LOGIN; END IF; END $$");
            tb::ShareAccess::grant(world, {"tbt_reader", tb::AccessLevel::Read, kFacet, {}});
        }
        SharedWindow a;
        tbapp::MapEditorWindow& form = a.start();
        a.shared->open(QString::fromStdString(uri + " user='tbt_reader'"), kFacet);
        TB_WAIT_FOR_JOBS();
        QVERIFY2(a.shared->isOpen(), qPrintable(a.messages.join('\n')));
        {
            tb::MapDocument::Edit edit(form.document());
            edit.recordUndo(12, 12);
            edit.write(12, 12, {8, 1});
        }
        QTRY_COMPARE_WITH_TIMEOUT(a.questions.errors.size(), qsizetype(1), 10000);
        QCOMPARE(a.questions.errors[0],
                 QString("Your stroke was taken back: you may look at facet 4 but not change it."));
        QVERIFY(!a.questions.errorDetails[0].isEmpty());
        QVERIFY(!a.questions.errors[0].contains(a.questions.errorDetails[0]));
        QCOMPARE(form.document().cell(12, 12), (tb::MapCell{3, 12}));
        ui<QAction>(form, "TlUndo")->trigger();
        QCOMPARE(form.document().cell(12, 12), (tb::MapCell{3, 12}));
        QTest::qWait(200);
        QCOMPARE(a.questions.errors.size(), qsizetype(1));
    }

    // Without a journal folder of its own, the journal lives beside the bookmarks (here the
    // application folder, named with letters beyond ASCII); strokes an earlier session left
    // there go out on opening, and the status bar says how many.
    void journalLivesBesideTheBookmarksAndItsStrokesAreSaid() {
        const std::string uri = makeWorld();
        SharedWindow a;
        const std::filesystem::path appDir = a.dir / "Brimholt åäö";
        std::filesystem::create_directories(appDir);
        std::filesystem::copy(a.appDir, appDir, std::filesystem::copy_options::recursive);
        a.appDir = appDir;
        {
            tb::StrokeJournal journal(
                tb::StrokeJournal::folderFor(appDir / "shared-journal", uri, kFacet), kFacet);
            for (std::int32_t i = 0; i < 3; ++i)
                journal.add({tb::newStrokeId(),
                             tb::StrokeMode::BuilderWins,
                             {{30 + i, 30, {3, std::int8_t((30 + i) % 20)}, {44, 4}}},
                             {}});
        }
        tbapp::MapEditorWindow& form = a.start(false);
        a.shared->open(QString::fromStdString(uri), kFacet);
        TB_WAIT_FOR_JOBS();
        QVERIFY2(a.shared->isOpen(), qPrintable(a.messages.join('\n')));
        QCOMPARE(a.state(), QString("3 strokes from the last session committed"));
        QCOMPARE(form.document().cell(31, 30), (tb::MapCell{44, 4}));
        QCOMPARE(storedCell(uri, 32, 30), (tb::MapCell{44, 4}));
        int left = 0;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(appDir / "shared-journal"))
            left += entry.path().extension() == ".stroke";
        QCOMPARE(left, 0);
        // The next stroke ends the notice.
        tb::MapDocument::Edit(form.document()).write(40, 40, {5, 5});
        QTRY_COMPARE(a.state(), QString("shared: facet 4"));
    }

    void recentUrisKeepNoPassword() {
        using D = tbapp::SharedMapDialog;
        QCOMPARE(D::withoutPassword("postgresql://ann:s3:cr@t@host:5433/world?sslmode=require"),
                 QString("postgresql://ann@host:5433/world?sslmode=require"));
        QCOMPARE(
            D::withoutPassword("postgres://ann@h1:5432,h2:5433/w?password=x&sslmode=verify-full"),
            QString("postgres://ann@h1:5432,h2:5433/w?sslmode=verify-full"));
        QCOMPARE(D::withoutPassword("postgresql://h/w?password=x"), QString("postgresql://h/w"));
        QCOMPARE(D::withoutPassword("postgresql://[::1]:5432/w"),
                 QString("postgresql://[::1]:5432/w"));

        QSettings settings(QDir(m_temp.path()).filePath("recent.ini"), QSettings::IniFormat);
        D::remember(settings, "postgresql://ann:secret@host/world", 2);
        D::remember(settings, "postgresql://ann:other@host/world", 2);
        QCOMPARE(settings.value("SharedMaps/RecentUris").toStringList(),
                 QStringList{"postgresql://ann@host/world"});
    }

private:
    QTemporaryDir m_temp;
};

QTEST_MAIN(SharedMapTest)
#include "test_shared_map.moc"
