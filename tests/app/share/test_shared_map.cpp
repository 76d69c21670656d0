// Two editor windows on one shared map: what one paints or places the other shows, without an undo
// row of its own; an undo goes out as a new stroke; a stroke made while the server is gone
// waits and goes out on reconnect; each lists the other as a builder.

#include "editor/PaintFixture.h"

#include "app/share/SharedMapCommands.h"
#include "app/share/SharedMapDialog.h"
#include "core/MapVariant.h"
#include "core/StaticItems.h"
#include "share/FacetImport.h"
#include "share/ShareAccess.h"
#include "share/ShareConnection.h"
#include "share/ShareSchema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <fstream>

using namespace tbtest;

namespace {

constexpr int kFacet = 4; // Tokuno, the smallest map
constexpr int kSide = 1448;
const char* const kDatabase = "tbt_app_shared_map";

std::string adminUri() {
    if (const char* uri = std::getenv("TB_SHARE_URI"))
        return uri;
    const char* dir = std::getenv("TB_SHARE_SERVER");
    std::ifstream in(std::filesystem::path(dir ? dir : "") / "uri");
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// `uri` with another database, as libpq keywords.
std::string withDatabase(const std::string& uri, const std::string& database) {
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), nullptr);
    std::string out;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        const std::string key = o->keyword;
        const std::string value = key == "dbname" ? database : (o->val ? o->val : "");
        if (!value.empty())
            out += key + "='" + value + "' ";
    }
    PQconninfoFree(options);
    return out;
}

// A fresh database holding facet 4: tile 3 everywhere, altitude by column, no items.
std::string makeWorld() {
    const std::string admin = adminUri();
    tb::ShareConnection server = tb::ShareConnection::open(admin);
    // Built in one string each: gcc 12 warns wrongly about a temporary's bounds when this
    // is inlined into a third caller.
    std::string drop = "DROP DATABASE IF EXISTS ";
    drop.append(kDatabase).append(" WITH (FORCE)");
    server.execute(drop);
    std::string create = "CREATE DATABASE ";
    create.append(kDatabase);
    server.execute(create);
    const std::string uri = withDatabase(admin, kDatabase);
    tb::ShareConnection world = tb::ShareConnection::open(uri);
    tb::ShareSchema::create(world);
    const int blocks = (kSide / 8) * (kSide / 8);
    tb::MapImage map(std::vector<unsigned char>(std::size_t(blocks) * tb::kBlockSize),
                     tb::identifyMapVariant("map4.mul", std::int64_t(blocks) * tb::kBlockSize));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            map.setCell(x, y, {3, std::int8_t(x % 20)});
    tb::storeFacet(world, kFacet, map, tb::StaticsMap::empty(kSide / 8, kSide / 8), "map4.mul",
                   false);
    return uri;
}

// An editor window with the shared maps' commands, its journal in its own folder.
struct SharedWindow : PaintFixture {
    std::unique_ptr<tbapp::SharedMapCommands> shared; // goes before the window
    tbapp::MapEditorWindow& start() {
        writeText(iniPath,
                  "[General]\nMAPx.mul=" + mapPath.string() + "\nUOPath=" + gameDir.string() +
                      "\n[SharedMaps]\nJournalFolder=" + (dir / "journal").string() + "\n");
        open();
        shared = std::make_unique<tbapp::SharedMapCommands>(*form);
        return *form;
    }
};

void drag(tbapp::MapEditorWindow& form, QPoint from, QPoint to) {
    tbapp::DrawGrid* grid = ui<tbapp::DrawGrid>(form, "MainDrawGrid");
    QWidget* view = grid->viewport();
    auto at = [&](QPoint cell) { return grid->cellRect(cell.x(), cell.y()).center(); };
    QTest::mousePress(view, Qt::LeftButton, {}, at(from));
    QMouseEvent move(QEvent::MouseMove, at(to), view->mapToGlobal(at(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(to));
}

} // namespace

class SharedMapTest : public QObject {
    Q_OBJECT

private slots:
    void paintedInOneWindowShowsInTheOther() {
        const std::string uri = makeWorld();
        SharedWindow a;
        SharedWindow b;
        tbapp::MapEditorWindow& formA = a.start();
        tbapp::MapEditorWindow& formB = b.start();

        // A opens through File > "Open shared map...", B directly.
        a.questions.onDialog = [&](QDialog& dialog) {
            ui<QComboBox>(dialog, "SharedMapUri")->setEditText(QString::fromStdString(uri));
            ui<QSpinBox>(dialog, "SharedMapFacet")->setValue(kFacet);
            return int(QDialog::Accepted);
        };
        ui<QAction>(formA, "OpenSharedMap1")->trigger();
        b.shared->open(QString::fromStdString(uri), kFacet);
        TB_WAIT_FOR_JOBS();
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('\n')));
        QVERIFY(a.shared->isOpen() && b.shared->isOpen());
        QCOMPARE(formA.document().image().width(), kSide);
        QCOMPARE(formB.document().cell(7, 5), (tb::MapCell{3, 7}));
        QCOMPARE(a.settings->value("SharedMaps/RecentUris").toStringList(),
                 QStringList{QString::fromStdString(uri).trimmed()});

        // A paints tile 1 over two cells, altitudes kept; B shows it, with no undo row.
        ui<QCheckBox>(formA, "cbSortet")->setChecked(false);
        ui<QLineEdit>(formA, "edFindID")->setText("1");
        ui<QPushButton>(formA, "btnFind")->click();
        ui<QComboBox>(formA, "SelectDrawingModeComboBox")->setCurrentIndex(1);
        drag(formA, {5, 5}, {6, 5});
        QCOMPARE(formA.document().cell(6, 5), (tb::MapCell{1, 6}));
        QTRY_COMPARE_WITH_TIMEOUT(formB.document().cell(6, 5), (tb::MapCell{1, 6}), 10000);
        QCOMPARE(formB.document().cell(5, 5), (tb::MapCell{1, 5}));
        QCOMPARE(formB.document().cell(7, 5), (tb::MapCell{3, 7}));
        QVERIFY(formB.document().undoList().empty());
        QVERIFY(!formA.document().isModified() && !formB.document().isModified());
        QCOMPARE(ui<QLabel>(formA, "SharedMapState")->text(), QString("shared: facet 4"));

        // B paints over one of A's cells; then A's undo leaves that cell as B made it.
        {
            tb::MapDocument::Edit edit(formB.document());
            edit.recordUndo(5, 5);
            edit.write(5, 5, {9, 9});
        }
        QTRY_COMPARE_WITH_TIMEOUT(formA.document().cell(5, 5), (tb::MapCell{9, 9}), 10000);
        ui<QAction>(formA, "TlUndoStroke")->trigger();
        QCOMPARE(formA.document().cell(6, 5), (tb::MapCell{3, 6}));
        QCOMPARE(formA.document().cell(5, 5), (tb::MapCell{9, 9}));
        QCOMPARE(ui<QLabel>(formA, "SharedMapState")->text(),
                 QString("Undo: 1 cells left, others changed them"));
        QTRY_COMPARE_WITH_TIMEOUT(formB.document().cell(6, 5), (tb::MapCell{3, 6}), 10000);
        QCOMPARE(formB.document().cell(5, 5), (tb::MapCell{9, 9}));

        // Items go both ways too: A places two trees, B gives one a hue, and A's undo leaves
        // that one as B made it.
        auto itemsOf = [](tbapp::MapEditorWindow& form, int x, int y) {
            std::vector<tb::StaticRecord> records;
            for (const tb::CellItem& item : tb::itemsOnCell(*form.document().statics(), x, y))
                records.push_back(item.record);
            return records;
        };
        const tb::StaticRecord tree{0x0CCA, 2, 2, 5, 0};
        const std::size_t stepsB = formB.document().undoList().size();
        tb::MapDocument::Edit(formA.document()).addItem({10, 10, 0x0CCA, 5, 0});
        tb::MapDocument::Edit(formA.document()).addItem({11, 10, 0x0CCA, 5, 0});
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(formB, 11, 10).size(), std::size_t(1), 10000);
        QCOMPARE(itemsOf(formB, 10, 10), std::vector{tree});
        QCOMPARE(formB.document().undoList().size(), stepsB);
        tb::MapDocument::Edit(formB.document()).changeItem(10, 10, 0, {10, 10, 0x0CCA, 5, 33});
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(formA, 10, 10)[0].hue, std::uint16_t(33), 10000);
        ui<QAction>(formA, "TlUndoStroke")->trigger();
        QCOMPARE(itemsOf(formA, 11, 10).size(), std::size_t(0));
        ui<QAction>(formA, "TlUndoStroke")->trigger();
        QCOMPARE(itemsOf(formA, 10, 10).size(), std::size_t(1));
        QCOMPARE(ui<QLabel>(formA, "SharedMapState")->text(),
                 QString("Undo: 0 cells and 1 items left, others changed them"));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(formB, 11, 10).size(), std::size_t(0), 10000);
        QCOMPARE(itemsOf(formB, 10, 10)[0].hue, std::uint16_t(33));

        // The server drops every connection: A's next stroke waits, and goes out on a beat.
        tb::ShareConnection::open(adminUri())
            .execute(std::string("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE datname = '") +
                     kDatabase + "'");
        QTest::qWait(200);
        {
            tb::MapDocument::Edit edit(formA.document());
            edit.recordUndo(20, 20);
            edit.write(20, 20, {11, 1});
        }
        QTRY_COMPARE(ui<QLabel>(formA, "SharedMapState")->text(),
                     QString("offline: 1 strokes waiting"));
        // The reconnect goes on from the event loop: the window answers meanwhile.
        a.shared->tick();
        QCOMPARE(ui<QLabel>(formA, "SharedMapState")->text(),
                 QString("offline: 1 strokes waiting"));
        QTRY_COMPARE_WITH_TIMEOUT(a.shared->waitingCount(), std::size_t(0), 10000);
        QCOMPARE(ui<QLabel>(formA, "SharedMapState")->text(), QString("shared: facet 4"));
        b.shared->tick();
        b.shared->tick();
        QTRY_COMPARE_WITH_TIMEOUT(formB.document().cell(20, 20), (tb::MapCell{11, 1}), 10000);

        // Each lists the other builder after a beat.
        a.shared->tick();
        b.shared->tick();
        a.shared->tick();
        QCOMPARE(a.shared->builders().size(), std::size_t(1));
        QCOMPARE(ui<QListWidget>(formA, "SharedBuilderList")->count(), 1);
        QVERIFY(a.messages.isEmpty() && b.messages.isEmpty());

        // Its statics are on the server: there is no pair of files to compact.
        ui<QAction>(formA, "CompactStatics1")->trigger();
        TB_WAIT_FOR_JOBS();
        QCOMPARE(a.messages.size(), qsizetype(1));
        QVERIFY2(a.messages[0].contains("not read from a file"), qPrintable(a.messages[0]));
        QVERIFY(a.shared->isOpen() && formA.document().statics());
    }

    // A Terrain stroke and a Fix edges each go out whole: the other window shows their
    // transitions, and an undo takes the stroke back in both.
    void terrainStrokesGoOutWhole() {
        const std::string uri = makeWorld();
        SharedWindow a;
        SharedWindow b;
        std::filesystem::create_directories(a.appDir / "terrains");
        std::filesystem::copy_file(sourceDir() / "data" / "terrains" / "demo.xml",
                                   a.appDir / "terrains" / "demo.xml");
        tbapp::MapEditorWindow& formA = a.start();
        tbapp::MapEditorWindow& formB = b.start();
        a.shared->open(QString::fromStdString(uri), kFacet);
        b.shared->open(QString::fromStdString(uri), kFacet);
        TB_WAIT_FOR_JOBS();
        QVERIFY(a.shared->isOpen() && b.shared->isOpen());

        // Sand over tile 3, the demo's grass: the cells around it get their transitions.
        ui<QToolButton>(formA, "btnTerrain")->click();
        ui<QListWidget>(formA, "TerrainList")->setCurrentRow(1);
        drag(formA, {30, 30}, {31, 30});
        QCOMPARE(formA.document().cell(29, 29).tileId, std::uint16_t(0x0033));
        QTRY_COMPARE_WITH_TIMEOUT(formB.document().cell(32, 31).tileId, std::uint16_t(0x003A),
                                  10000);
        QCOMPARE(formB.document().cell(29, 29), formA.document().cell(29, 29));
        QVERIFY(formB.document().undoList().empty());

        // Fix edges over a cell set back to grass by hand.
        {
            tb::MapDocument::Edit edit(formA.document());
            edit.recordUndo(30, 30);
            edit.write(30, 30, {3, 10});
        }
        QTRY_COMPARE_WITH_TIMEOUT(formB.document().cell(30, 30), (tb::MapCell{3, 10}), 10000);
        ui<QToolButton>(formA, "btnSelectItems")->click();
        a.click(30, 30);
        ui<QAction>(formA, "FixTerrainEdges1")->trigger();
        QCOMPARE(a.messages.size(), qsizetype(1));
        QTRY_VERIFY_WITH_TIMEOUT(formB.document().cell(30, 30).tileId != 3, 10000);
        QCOMPARE(formB.document().cell(30, 30), formA.document().cell(30, 30));

        // Undo the fix, the cell set by hand, then the Terrain stroke: all its cells at once.
        for (int step = 0; step < 3; ++step)
            ui<QAction>(formA, "TlUndoStroke")->trigger();
        QCOMPARE(formA.document().cell(29, 29), (tb::MapCell{3, 9}));
        QTRY_COMPARE_WITH_TIMEOUT(formB.document().cell(32, 31), (tb::MapCell{3, 12}), 10000);
        QCOMPARE(formB.document().cell(29, 29), (tb::MapCell{3, 9}));
        QCOMPARE(formB.document().cell(30, 30), (tb::MapCell{3, 10}));
    }

    // Over TCP the server wants a password that the URI does not give: the window asks for
    // it, opens, and keeps it nowhere.
    void passwordIsAskedForAndNotKept() {
        makeWorld();
        const std::filesystem::path dir = std::getenv("TB_SHARE_SERVER");
        std::string tcpUri;
        std::string password;
        std::getline(std::ifstream(dir / "tcp-uri"), tcpUri);
        std::getline(std::ifstream(dir / "password"), password);
        for (std::string* line : {&tcpUri, &password})
            while (!line->empty() && (line->back() == '\r' || line->back() == '\n'))
                line->pop_back();
        const QString uri = QString::fromStdString(withDatabase(tcpUri, kDatabase));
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

    // A role that may only read: its stroke is taken back, and the message says where it may
    // write.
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
        QTRY_COMPARE_WITH_TIMEOUT(a.messages.size(), qsizetype(1), 10000);
        QVERIFY2(a.messages[0].contains("nowhere: the role may only read facet 4"),
                 qPrintable(a.messages[0]));
        QCOMPARE(form.document().cell(12, 12), (tb::MapCell{3, 12}));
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
