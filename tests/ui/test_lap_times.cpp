// SPDX-License-Identifier: GPL-3.0-or-later
// The "Lap Times" tab, its model and the "Add New Time" dialog; lap-time rows
// dropped onto the season tree; the file converter; the web addresses of the
// Help menu and the about box.
#include "support/old_formats.h"
#include "support/run_process.h"
#include "support/window_harness.h"
#include "ui/about_dialog.h"
#include "ui/converter/converter_dialog.h"
#include "ui/files/folder_tree.h"
#include "ui/laptimes/add_time_dialog.h"
#include "ui/laptimes/lap_time_model.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8, so that QCOMPARE compares
// QStrings and prints both sides readably when they differ.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Three records in the lap database's line format: six fields split by semicolons (time, date,
// type, driver, team, track), each line ended by CR LF. Their file order gives the Pos. numbers 1
// to 3. The third driver is written in lower case, which lets the sorts below show their ordering.
const char* const kThreeRecords =
    "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
    "1:18.002;1998-05-24;Qual;Hill;Williams;Monaco\r\n"
    "1:50.500;1997-08-24;Race;alesi;Benetton;Spa\r\n";

// A season file made by the command line tool with slots 1 and 3 filled.
fs::path cliSeason(const WindowHarness& h, const std::string& name) {
    // The file sits in the harness's own folder. Only the command line touches it here, so the
    // window has not opened it when this returns.
    const fs::path file = h.dir / name;
    // Every call goes through runCliBeside with the same harness, so all of them write the same
    // season file.
    auto run = [&](const std::vector<std::string>& args) { runCliBeside(h, args); };
    run({"season", "new", file.string()});
    // Slots are addressed by section name. Slot 2 is left as "season new" made it, so tests can
    // tell a filled slot from an empty one.
    for (const auto& [slot, name] : {std::pair{"Track 1", "Monza"}, std::pair{"Track 3", "Imola"}}) {
        // The track path is only a string, for example "/tracks/Monza.dat". No file is needed at
        // that place for the tests that read it back.
        run({"season", "set", file.string(), slot, "TPath", std::string("/tracks/") + name + ".dat"});
        run({"season", "set", file.string(), slot, "Name", name});
    }
    return file;
}

// The texts of the list's rows, "Pos.|Track|Driver|Time|Type" (Team and Date
// are asserted apart).
QStringList rows(const QAbstractItemModel* model) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        // Only the first five columns are joined, so Team (5) and Date (6) never enter these
        // strings. A damaged record gives "4|(damaged) typed by hand|||" because cells 2 to 4 of
        // its row are empty.
        for (int c = 0; c < 5; ++c) cells << model->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

// A real click at the centre of the tab's rectangle lets the tab bar's own handling change the
// page. A failing QCOMPARE returns from this helper only, not from the calling test.
void clickTab(WindowHarness& h, int index) {
    auto* tabs = h.find<QTabWidget*>("tabMain");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// Clicks column 1 (Track) of the row in viewport coordinates. The row has to be laid out in the
// viewport for the click to land on it.
void clickRow(QTreeView* view, int row) {
    const QRect rect = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Looks only at visible top-level widgets with that object name. qobject_cast gives nullptr when
// the widget is not a T.
template <typename T>
T findDialog(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T>(w);
    return nullptr;
}

// Drags `data` onto the season tree at `point` (viewport coordinates): enter,
// move and drop, as a drag from the lap-time list delivers them.
bool dropOnTree(QTreeWidget* tree, QMimeData* data, QPoint point) {
    // The drag is offered as a copy, the only action the lap-time model supports.
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    // A refused enter stops the sequence here. The tree refuses the data while another tab is
    // shown, and the test below expects false for that case.
    if (!enter.isAccepted()) return false;
    // The move must also be accepted; the tree can still refuse at this step, depending on the
    // point under the cursor.
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    if (!move.isAccepted()) return false;
    // QDropEvent takes a QPointF, so the viewport point is converted. The return value tells
    // whether the tree took the drop, even when it then only showed a message.
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    return drop.isAccepted();
}

}  // namespace

// Each private slot runs as its own test under QTEST_MAIN. Tests that need the main window build
// their own WindowHarness, so no test shares the database file or the prompter's queued answers
// with another.
class LapTimesTest : public QObject {
    Q_OBJECT

private slots:
    void theModelPassesTheModelTester() {
        ui::LapTimeModel model;
        // The tester watches every signal the model emits from here on and reports through QtTest.
        // It is created before setTable so that the reset is checked as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // "typed by hand" has no semicolons and cannot be split into fields. It still becomes row
        // 4 and keeps its place in the numbering.
        model.setTable(LapTimeTable(RecordLines(std::string(kThreeRecords) + "typed by hand\r\n")));
        QCOMPARE(rows(&model), (QStringList{"1|Imola|M. Schumacher|1:24.145|Race", "2|Monaco|Hill|1:18.002|Qual",
                                            "3|Spa|alesi|1:50.500|Race", "4|(damaged) typed by hand|||"}));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Pos."));
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QString("Type"));
        // Team and Date follow as columns of their own.
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QString("Team"));
        QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QString("Date"));
        QCOMPARE(model.index(0, 5).data().toString(), QString("Ferrari"));
        QCOMPARE(model.index(0, 6).data().toString(), QString("1999-06-19"));
        QCOMPARE(model.index(3, 5).data().toString(), QString(""));
        // Qt::UserRole on column 0 gives the row's key. Row 1, the second record, answers "k1".
        QCOMPARE(model.index(1, 0).data(Qt::UserRole).toString(), QString("k1"));
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsDragEnabled);
        // The Driver sort is ascending and ignores case. The empty driver of the damaged row comes
        // first, and "alesi" comes before "Hill" although 'a' follows 'H' in ASCII.
        model.sort(2, Qt::AscendingOrder);
        QCOMPARE(rows(&model).join(u','),
                 QString("4|(damaged) typed by hand|||,3|Spa|alesi|1:50.500|Race,2|Monaco|Hill|1:18.002|Qual,"
                         "1|Imola|M. Schumacher|1:24.145|Race"));
        // The Time sort is descending, so 1:50.500 (Spa) leads. recordNumber(0) is 2 while that
        // row's Pos. is 3: record numbers count from zero, Pos. counts from one.
        model.sort(3, Qt::DescendingOrder);
        QCOMPARE(model.recordNumber(0), std::size_t(2));
        // New rows keep the sort order.
        model.setTable(LapTimeTable(RecordLines(kThreeRecords)));
        QCOMPARE(model.index(0, 0).data().toString(), QString("3"));
        model.sort(0, Qt::AscendingOrder);
        QCOMPARE(model.index(0, 0).data().toString(), QString("1"));
        // An empty table leaves no rows, and the tester has checked that reset too.
        model.setTable(LapTimeTable());
        QCOMPARE(model.rowCount(), 0);
    }

    void aDraggedRowCarriesItsPos() {
        ui::LapTimeModel model;
        model.setTable(LapTimeTable(RecordLines(kThreeRecords)));
        // After the Track sort, view row 0 is Spa, whose Pos. is 3.
        model.sort(1, Qt::DescendingOrder);  // Spa, Monaco, Imola
        QCOMPARE(model.mimeTypes(), QStringList{"text/plain"});
        // Two cells of the same row, given in any column order, yield one position. The text is
        // the record's Pos. ("3"), not its view row 0, so a drop finds the record however the list
        // is sorted.
        std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 2), model.index(0, 0)}));
        QVERIFY(data);
        QCOMPARE(data->text(), QString("3"));
        // Only a copy is offered, so a drag never takes the row out of the list.
        QCOMPARE(model.supportedDragActions(), Qt::CopyAction);
    }

    void aClickOnAHeadingSortsAndTheSelectionFollows() {
        WindowHarness h;
        // The database is written before start so that the window reads it when the Lap Times tab
        // is built.
        writeFile(h.ctx.appFolder / "Time.lda", kThreeRecords);
        QVERIFY(h.start());
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        // Index 4 of tabMain is the Lap Times page, as in every test in this file.
        clickTab(h, 4);
        auto* view = h.find<QTreeView*>("lstTime");
        QVERIFY(view->uniformRowHeights());
        clickRow(view, 0);  // Imola
        QHeaderView* header = view->header();
        // Clicks the middle of section 2 (Driver) in the header's viewport. The sort it triggers
        // puts the Imola record from row 0 to row 2.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
        QCOMPARE(rows(view->model()), (QStringList{"3|Spa|alesi|1:50.500|Race", "2|Monaco|Hill|1:18.002|Qual",
                                                   "1|Imola|M. Schumacher|1:24.145|Race"}));
        // The selection stays on the Imola record and moves with it to row 2, rather than staying
        // on row 0.
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view->selectionModel()->selectedRows().first().row(), 2);
    }

    void addATimeThroughTheDialogAndDeleteIt() {
        WindowHarness h;
        QVERIFY(h.start());
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        clickTab(h, 4);
        auto* view = h.find<QTreeView*>("lstTime");
        QCOMPARE(view->model()->rowCount(), 0);

        // Opens the dialog afresh for each call. The type box starts at Qual, and one Down moves
        // it to Race.
        auto add = [&](const QString& track, const QString& time, const QString& driver, const QString& team,
                       const QString& date, bool race) {
            QTest::mouseClick(h.find<QPushButton*>("cmdAdd"), Qt::LeftButton);
            auto* dialog = h.window->findChild<ui::AddTimeDialog*>("frmAddTime");
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QString("Add New Time"));
            auto* type = dialog->findChild<QComboBox*>("cboType");
            QCOMPARE(type->currentText(), QString("Qual"));
            // Save is the default button, so Enter in any field saves.
            QVERIFY(dialog->findChild<QPushButton*>("cmdSave")->isDefault());
            if (race) QTest::keyClick(type, Qt::Key_Down);
            const std::pair<const char*, QString> fields[] = {
                {"txtTrack", track}, {"txtTime", time}, {"txtDriver", driver}, {"txtTeam", team}, {"txtDate", date}};
            for (const auto& [name, text] : fields) {
                // Each box is focused before typing because the keys go to the focused widget. A
                // box also selects all of its text when it gets the focus.
                auto* edit = dialog->findChild<QLineEdit*>(name);
                edit->setFocus();
                QTest::keyClicks(edit, text);
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
            // QTRY_VERIFY polls until the dialog is gone from the window's children, so it is
            // destroyed after Save and not only hidden.
            QTRY_VERIFY(!h.window->findChild<ui::AddTimeDialog*>("frmAddTime"));
        };
        // The masks put in the separators; letters do not reach the digit fields.
        add("Imola", "124x145", "M. Schumacher", "Ferrari", "19990619", true);
        // The fields are written in file order (time, date, type, driver, team, track) with CR LF.
        QCOMPARE(q(readFile(h.ctx.appFolder / "Time.lda")),
                 QString("1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"));
        QCOMPARE(rows(view->model()), QStringList{"1|Imola|M. Schumacher|1:24.145|Race"});
        add("Monaco", "118002", "Hill", "Williams", "19980524", false);
        // Empty time, driver, team and date are accepted. The line becomes ";;Qual;;;Spa", with
        // the default type kept.
        add("Spa", "", "", "", "", false);
        QCOMPARE(q(readFile(h.ctx.appFolder / "Time.lda")),
                 QString("1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n"
                         "1:18.002;1998-05-24;Qual;Hill;Williams;Monaco\r\n"
                         ";;Qual;;;Spa\r\n"));
        QCOMPARE(view->model()->rowCount(), 3);

        // Close leaves the database as it was.
        QTest::mouseClick(h.find<QPushButton*>("cmdAdd"), Qt::LeftButton);
        auto* dialog = h.window->findChild<ui::AddTimeDialog*>("frmAddTime");
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtTrack"), "Aida");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
        QTRY_VERIFY(!h.window->findChild<ui::AddTimeDialog*>("frmAddTime"));
        QCOMPARE(view->model()->rowCount(), 3);

        // Delete asks first, No as the default; No keeps the record.
        auto* del = h.find<QPushButton*>("cmdDelete");
        // Delete is enabled while the list holds records.
        QVERIFY(del->isEnabled());
        clickRow(view, 2);
        // Each queued answer is used by one question, in order.
        h.prompter.answers = {Answer::No};
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        // The question shows Pos., track, driver, time and type. Spa's empty driver and time leave
        // ", , " in it.
        QCOMPARE(q(h.prompter.messages[0].text), QString("Delete lap time 3 (Spa, , , Qual)?"));
        QVERIFY(h.prompter.messages[0].defaultNo);
        QCOMPARE(view->model()->rowCount(), 3);
        // Deleting the last row selects the new last row; the middle one, the row that moved up.
        h.prompter.answers = {Answer::Yes};
        // Yes deletes Spa, the last row, and the selection moves to the new last row, 1.
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(rows(view->model()),
                 (QStringList{"1|Imola|M. Schumacher|1:24.145|Race", "2|Monaco|Hill|1:18.002|Qual"}));
        QCOMPARE(view->selectionModel()->selectedRows().first().row(), 1);
        // Deleting row 0 (Imola) moves the Monaco record up to row 0, and the selection lands on
        // it.
        clickRow(view, 0);
        h.prompter.answers = {Answer::Yes};
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(q(readFile(h.ctx.appFolder / "Time.lda")),
                 QString("1:18.002;1998-05-24;Qual;Hill;Williams;Monaco\r\n"));
        QCOMPARE(view->selectionModel()->selectedRows().first().row(), 0);
        h.prompter.answers = {Answer::Yes};
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(view->model()->rowCount(), 0);
        QVERIFY(view->selectionModel()->selectedRows().isEmpty());
        // The database file is still there, now empty.
        QCOMPARE(q(readFile(h.ctx.appFolder / "Time.lda")), QString());
        QVERIFY(!fs::exists(h.ctx.appFolder / "tmpTime.lda"));
        // With no records Delete is disabled.
        QVERIFY(!del->isEnabled());
        // Four questions were asked in all: the first No, then three Yes.
        QCOMPARE(h.prompter.messages.size(), std::size_t(4));
        // The question after the No names Spa again, because that record was kept.
        QCOMPARE(q(h.prompter.messages[1].text), QString("Delete lap time 3 (Spa, , , Qual)?"));
        QCOMPARE(q(h.prompter.messages[2].text), QString("Delete lap time 1 (Imola, M. Schumacher, 1:24.145, Race)?"));
    }

    // Typing a date and a time in full, separators included, and pasting them.
    void theDialogTakesDatesAndTimesTypedOrPastedInFull() {
        WindowHarness h;
        QVERIFY(h.start());
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        clickTab(h, 4);
        QTest::mouseClick(h.find<QPushButton*>("cmdAdd"), Qt::LeftButton);
        auto* dialog = h.window->findChild<ui::AddTimeDialog*>("frmAddTime");
        QVERIFY(dialog && dialog->isVisible());
        auto* time = dialog->findChild<QLineEdit*>("txtTime");
        auto* date = dialog->findChild<QLineEdit*>("txtDate");
        const std::pair<const char*, QString> fields[] = {{"txtTrack", "Monza"},
                                                          {"txtTime", "1:23.456"},
                                                          {"txtDriver", "Test Driver"},
                                                          {"txtTeam", "Ferrari"},
                                                          {"txtDate", "1999-06-19"}};
        for (const auto& [name, text] : fields) {
            auto* edit = dialog->findChild<QLineEdit*>(name);
            edit->setFocus();
            QTest::keyClicks(edit, text);
            // A full value typed with its own separators comes out unchanged: the masks do not add
            // a second colon or dash.
            QCOMPARE(edit->text(), text);
        }
        // Pasted over what the box holds (a box selects all when it gets the focus).
        for (const auto& [edit, text] :
             {std::pair{time, QString("1:21.500")}, std::pair{date, QString("2001-09-16")}}) {
            // The system clipboard is shared, so each value is set just before its paste.
            QGuiApplication::clipboard()->setText(text);
            QTest::mouseClick(edit, Qt::LeftButton);
            // The selection is made again explicitly, so the paste replaces the whole text
            // whatever the click did to it.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), text);
            // And into an empty box.
            edit->selectAll();
            // Backspace over the full selection empties the box, so the next paste goes into an
            // empty box.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), QString());
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), text);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
        QTRY_VERIFY(!h.window->findChild<ui::AddTimeDialog*>("frmAddTime"));
        // The pasted values are the ones that end up in the file: 1:21.500 and 2001-09-16, not the
        // typed ones.
        QCOMPARE(q(readFile(h.ctx.appFolder / "Time.lda")),
                 QString("1:21.500;2001-09-16;Qual;Test Driver;Ferrari;Monza\r\n"));
        QCOMPARE(rows(h.find<QTreeView*>("lstTime")->model()), QStringList{"1|Monza|Test Driver|1:21.500|Qual"});
    }

    // Save with a time or date that is incomplete or impossible says what is
    // wrong, keeps the dialog open and writes nothing.
    void saveSaysWhatIsWrongWithTheTimeOrDate() {
        // One failing entry: the time and date keys as typed, the exact problem text expected, and
        // the object name of the box that should get the focus.
        struct Case {
            const char* time;  // as typed
            const char* date;
            const char* problem;
            const char* focus;
        };
        // The problem texts quote the values as the masks format them: "175000" appears as
        // "1:75.000", "1999-06" as "1999-06-", and "19991340" as "1999-13-40", where only the
        // month is named. 1999 is not a leap year, so its month 2 has 28 days.
        const Case cases[] = {
            {"1:2", "1999-06-19", "The time \"1:2\" is incomplete: a lap time is m:ss.sss, as in 1:24.145.", "txtTime"},
            {"175000", "", "The time \"1:75.000\" is impossible: the seconds go up to 59.999.", "txtTime"},
            {"1:23.456", "1999-06", "The date \"1999-06-\" is incomplete: a date is yyyy-mm-dd, as in 1999-06-19.",
             "txtDate"},
            {"1:23.456", "1999-02-30", "The date \"1999-02-30\" is impossible: month 2 of 1999 has 28 days.",
             "txtDate"},
            {"1:23.456", "19991340", "The date \"1999-13-40\" is impossible: there is no month 13.", "txtDate"},
        };
        WindowHarness h;
        QVERIFY(h.start());
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        clickTab(h, 4);
        // A fresh dialog for each case, so no text from the previous case stays in a box.
        for (const Case& c : cases) {
            QTest::mouseClick(h.find<QPushButton*>("cmdAdd"), Qt::LeftButton);
            auto* dialog = h.window->findChild<ui::AddTimeDialog*>("frmAddTime");
            QVERIFY(dialog && dialog->isVisible());
            // A track is typed so that the reported problem can only be the time or the date.
            QTest::keyClicks(dialog->findChild<QLineEdit*>("txtTrack"), "Monza");
            for (const auto& [name, text] : {std::pair{"txtTime", c.time}, std::pair{"txtDate", c.date}}) {
                auto* edit = dialog->findChild<QLineEdit*>(name);
                edit->setFocus();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
            // Save with a bad value leaves the dialog open.
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->problem(), QString::fromLatin1(c.problem));
            QVERIFY(dialog->findChild<QLabel*>("lblProblem")->isVisible());
            // The focus goes to the box that holds the bad value, time or date.
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->findChild<QLineEdit*>(c.focus)));
            QVERIFY(!fs::exists(h.ctx.appFolder / "Time.lda") || readFile(h.ctx.appFolder / "Time.lda").empty());
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
            QTRY_VERIFY(!h.window->findChild<ui::AddTimeDialog*>("frmAddTime"));
        }
        // Problems are shown in the dialog's own label; none goes to a message box.
        QVERIFY(h.prompter.messages.empty());
    }

    // A line the list cannot read is shown as it is; a record with empty
    // fields field for field.
    void damagedLinesShowAsDamaged() {
        WindowHarness h;
        // Two more lines: one with an empty time and a broken date, and one with only the date
        // empty.
        writeFile(h.ctx.appFolder / "Time.lda",
                  std::string(kThreeRecords) +
                      ";1999--0-6-;Qual;Test Driver;Ferrari;Monza\r\n1:00.000;;Qual;D2;X;T2\r\n");
        QVERIFY(h.start());
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        clickTab(h, 4);
        auto* model = h.find<QTreeView*>("lstTime")->model();
        // mid(3) skips the three good records. The broken line is shown whole after "(damaged) ",
        // while the line missing its date still reads as a record, Pos. 5.
        QCOMPARE(rows(model).mid(3),
                 (QStringList{"4|(damaged) ;1999--0-6-;Qual;Test Driver;Ferrari;Monza|||", "5|T2|D2|1:00.000|Qual"}));
    }

    void theDialogsTimeMaskLetsSeparatorsBeDeleted() {
        // The dialog is made on its own, without the main window, to test its boxes alone.
        ui::AddTimeDialog dialog;
        dialog.show();
        auto* time = dialog.findChild<QLineEdit*>("txtTime");
        time->setFocus();
        // The mask puts the point in as soon as the seconds are complete: "124" shows "1:24.".
        QTest::keyClicks(time, "124");
        QCOMPARE(time->text(), QString("1:24."));
        // Backspace removes the point the mask put in.
        QTest::keyClick(time, Qt::Key_Backspace);
        QCOMPARE(time->text(), QString("1:24"));
        // Typed after "1:24", the digit follows directly: the point is not put back at this place.
        QTest::keyClicks(time, "1");
        QCOMPARE(time->text(), QString("1:241"));
        auto* track = dialog.findChild<QLineEdit*>("txtTrack");
        // 40 characters typed, only the first 30 kept.
        QTest::keyClicks(track, QString(40, u'x'));
        QCOMPARE(track->text().size(), 30);
        QCOMPARE(dialog.findChild<QLineEdit*>("txtDriver")->maxLength(), 23);
        QCOMPARE(dialog.findChild<QLineEdit*>("txtTeam")->maxLength(), 12);
        QCOMPARE(dialog.findChild<QLineEdit*>("txtDate")->maxLength(), 10);
    }

    void aRowDroppedOnASlotBecomesItsRecord() {
        WindowHarness h;
        writeFile(h.ctx.appFolder / "Time.lda", kThreeRecords);
        // Slot 1 holds Monza and slot 3 holds Imola.
        const fs::path season = cliSeason(h, "drop.lfs");
        QVERIFY(h.start({season.string()}));
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        // Slot 1 is shown so the test can check that the drop does not change the panel.
        h.click("t11");  // slot 1 shown
        clickTab(h, 4);
        auto* view = h.find<QTreeView*>("lstTime");
        clickRow(view, 0);  // the race lap at Imola
        // The selection covers every column of the clicked row, and the data still carry only its
        // Pos., "1".
        std::unique_ptr<QMimeData> data(view->model()->mimeData(view->selectionModel()->selectedIndexes()));
        QCOMPARE(data->text(), QString("1"));
        QTreeWidget* tree = h.tree();
        QVERIFY(dropOnTree(tree, data.get(), tree->visualItemRect(h.node("t13")).center()));
        // The Imola record dropped on the Imola slot asks nothing.
        QVERIFY(h.prompter.messages.empty());
        // The panel still shows slot 1.
        QCOMPARE(h.window->document().CurrentSlot, 1);
        QCOMPARE(h.edit("txtName")->text(), QString("Monza"));
        // The drop writes into the working copy; the season file changes only when it is saved.
        const fs::path wc = h.window->document().WorkingCopy;
        // A Race record fills the slot's R keys.
        QCOMPARE(q(h.ctx.misc.ReadINI("Track 3", "RTime", wc)), QString("1:24.145"));
        QCOMPARE(q(h.ctx.misc.ReadINI("Track 3", "RDriver", wc)), QString("M. Schumacher"));

        // Monaco's qualifying lap dropped on slot 3's track entry: Imola is asked about first.
        clickRow(view, 1);
        data.reset(view->model()->mimeData(view->selectionModel()->selectedIndexes()));
        // Expanding makes "t13-Track" visible; a collapsed child has no rectangle to drop on.
        tree->expandAll();
        // No to the track question stores nothing, so QTime stays empty.
        h.prompter.answers = {Answer::No};
        QVERIFY(dropOnTree(tree, data.get(), tree->visualItemRect(h.node("t13-Track")).center()));
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text), QString("This lap time was set at Monaco, but slot 3 holds Imola. Put "
                                                         "it on slot 3 all the same? Its record there is replaced."));
        QVERIFY(h.prompter.messages[0].defaultNo);
        QCOMPARE(q(h.ctx.misc.ReadINI("Track 3", "QTime", wc)), QString(""));
        h.prompter.answers = {Answer::Yes};
        QVERIFY(dropOnTree(tree, data.get(), tree->visualItemRect(h.node("t13-Track")).center()));
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
        // Cleared so the message counts below start at zero.
        h.prompter.messages.clear();
        // Saving writes the working copy into the season file, which the loop then reads directly.
        // Both drops land in slot 3: the Q keys from Monaco and the R keys from Imola.
        h.action("mnuSave")->trigger();
        const struct {
            const char* key;
            const char* value;
        } saved[] = {{"QTime", "1:18.002"},        {"QDate", "1998-05-24"}, {"QDriver", "Hill"},
                     {"QTeam", "Williams"},        {"RTime", "1:24.145"},   {"RDate", "1999-06-19"},
                     {"RDriver", "M. Schumacher"}, {"RTeam", "Ferrari"}};
        for (const auto& s : saved) QCOMPARE(q(h.ctx.misc.ReadINI("Track 3", s.key, season)), QString(s.value));

        // Outside any node: the plain message, nothing stored.
        tree->collapseAll();
        // A point 5 pixels from the left and 3 above the bottom of the viewport, where no node is.
        QVERIFY(dropOnTree(tree, data.get(), QPoint(5, tree->viewport()->height() - 3)));
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        QCOMPARE(q(h.prompter.messages[0].text), QString("You can't drop this here"));
        // Icon::None: the message carries no icon.
        QCOMPARE(h.prompter.messages[0].icon, Icon::None);

        // While another tab is shown the tree takes no rows.
        clickTab(h, 0);
        QVERIFY(!dropOnTree(tree, data.get(), tree->visualItemRect(h.node("t13")).center()));
        h.prompter.answers = {Answer::No};
    }

    void storingASlotsRecordListsItAtOnce() {
        WindowHarness h;
        writeFile(h.ctx.appFolder / "Time.lda", kThreeRecords);
        QVERIFY(h.start({cliSeason(h, "store.lfs").string()}));
        // Slot 3, Imola, is shown in the panel.
        h.click("t13");
        // The mask makes "121000" into 1:21.000.
        h.type("txtRTime", "121000");
        h.type("txtRDate", "19990619");
        h.type("txtRDriver", "Berger");
        // Saving the race record also appends it to the lap database. The list shows it at once as
        // Pos. 4, with the track taken from slot 3's name.
        h.find<QPushButton*>("cmdSaveRace")->click();
        auto* view = h.find<QTreeView*>("lstTime");
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(rows(view->model()).last(), QString("4|Imola|Berger|1:21.000|Race"));
        h.prompter.answers = {Answer::No};
    }

    void theConverterTurnsEachOldFormatIntoASeasonThatOpens() {
        // Per case: the old file's name and its bytes, the type line expected, the output file's
        // name and slot 1's name after opening.
        const struct {
            const char* file;
            std::string bytes;
            const char* type;
            const char* output;
            const char* name;
        } cases[] = {
            {"wtm.set",
             WinTrackManFile()
                 .slot(1, {"/tracks/monza.dat", "Monza", "Italy", "Italian", "", "", 0, 55, 53, 16570})
                 .bytes(),
             "File Converter - WinTrackMan 1.5 file", "wtm.lfs", "Monza"},
            {"old10.lfs",
             Season10File().slot(1, {"/tracks/spa.dat", "Belgium", "Belgian", "Spa", "44", "", "", "", "6940"}).bytes(),
             "File Converter - Lapforge v1.0/1.1 file", "lf14old10.lfs", "Spa"},
            {"old12.set",
             Season12File()
                 .slot(1, {"/tracks/imola.dat", "San Marino", "Sammarinese", "Imola", "61", "18000", "", "", "4933"})
                 .bytes(),
             "File Converter - Lapforge v1.2 file", "lf14old12.set", "Imola"},
        };
        for (const auto& c : cases) {
            // A new harness per case, so each run is the converter's first and starts at the home
            // folder.
            WindowHarness h;
            const fs::path old = h.dir / "old";
            fs::create_directories(old);
            writeFile(old / c.file, c.bytes);
            // notes.txt has no old format, and the file list must leave it out.
            writeFile(old / "notes.txt", "not listed");
            QVERIFY(h.start());
            h.window->show();
            h.action("mnuConvert")->trigger();
            auto* dialog = h.window->findChild<ui::ConverterDialog*>("frmConvert");
            QVERIFY(dialog && dialog->isVisible());
            // The first time at the home folder, with room for many folders.
            QCOMPARE(h.find<QLineEdit*>("txtFolder")->text(), QDir::homePath());
            auto* folderView = dialog->findChild<ui::FolderTree*>()->view();
            // The folder view must have room for at least 18 text lines.
            QVERIFY2(folderView->height() >= 18 * folderView->fontMetrics().height(),
                     qPrintable(QString::number(folderView->height())));
            // Convert stays disabled until a file is chosen.
            QVERIFY(!h.find<QPushButton*>("cmdConvert")->isEnabled());
            dialog->findChild<ui::FolderTree*>()->setFolder(q(old.string()));
            auto* files = h.find<QListWidget*>("File1");
            QCOMPARE(files->count(), 1);
            QCOMPARE(files->item(0)->text(), QString(c.file));
            // Choosing the file fills the type line and puts the output path into txtFolder.
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
            QCOMPARE(h.find<QLabel*>("lblType")->text(), QString(c.type));
            QCOMPARE(h.find<QLineEdit*>("txtFolder")->text(), q((old / c.output).string()));
            // Yes answers the question that offers to open the converted season.
            h.prompter.answers = {Answer::Yes};
            QTest::mouseClick(h.find<QPushButton*>("cmdConvert"), Qt::LeftButton);
            QCOMPARE(h.prompter.messages.size(), std::size_t(1));
            QCOMPARE(q(h.prompter.messages[0].text), QString("The season is converted. Do you want to open it now?"));
            QVERIFY(fs::exists(old / c.output));
            QTRY_VERIFY(!h.window->findChild<ui::ConverterDialog*>("frmConvert"));
            // The title names the output file; "[*]" is the place Qt uses for the modified mark.
            QCOMPARE(h.window->windowTitle(), QString("GP2 Lapforge v1.4 [%1][*]").arg(c.output));
            QCOMPARE(q(h.ctx.misc.ReadINI("Track 1", "Name", old / c.output)), QString(c.name));
            QCOMPARE(h.node("t11")->text(0), q(slotCaption(1, c.name)));
            QVERIFY(h.node("t11-Track"));
            // Opened again, the converter starts in the folder converted from.
            h.action("mnuConvert")->trigger();
            dialog = h.window->findChild<ui::ConverterDialog*>("frmConvert");
            QVERIFY(dialog && dialog->isVisible());
            // Opened again, the dialog lists two files: the old file and the season made from it.
            // notes.txt is still left out.
            QCOMPARE(h.find<QLineEdit*>("txtFolder")->text(), q(old.string()));
            QCOMPARE(h.find<QListWidget*>("File1")->count(), 2);
            // Closed without converting.
            dialog->reject();
            h.prompter.answers = {Answer::No};
        }
    }

    void anOldLapDatabaseIsAddedToTheList() {
        WindowHarness h;
        // The database holds one record before the conversion.
        writeFile(h.ctx.appFolder / "Time.lda", "1:24.145;1999-06-19;Race;M. Schumacher;Ferrari;Imola\r\n");
        const fs::path old = h.dir / "old";
        fs::create_directories(old);
        // One old record that holds a qualifying and a race lap at Monza.
        writeFile(old / "DATABASE.TDB", oldLapRecordBytes({"Monza", "1:23.844", "1:25.930", "Williams", "Ferrari",
                                                           "D. Hill", "J. Alesi", "1996-09-07", "1996-09-08"}));
        QVERIFY(h.start());
        h.window->show();
        h.action("mnuConvert")->trigger();
        auto* dialog = h.window->findChild<ui::ConverterDialog*>("frmConvert");
        dialog->findChild<ui::FolderTree*>()->setFolder(q(old.string()));
        auto* files = h.find<QListWidget*>("File1");
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
        QCOMPARE(h.find<QLabel*>("lblType")->text(), QString("File Converter - Lapforge v1.3 Lap Time Database"));
        // The box is disabled because the destination of a lap database cannot be chosen.
        QVERIFY(!h.find<QLineEdit*>("txtFolder")->isEnabled());
        // The times go to the program's own database: the box names it.
        QCOMPARE(h.find<QLineEdit*>("txtFolder")->text(), q((h.ctx.appFolder / "Time.lda").string()));
        QTest::mouseClick(h.find<QPushButton*>("cmdConvert"), Qt::LeftButton);
        QCOMPARE(h.prompter.messages.size(), std::size_t(1));
        const QString database = q((h.ctx.appFolder / "Time.lda").string());
        // One old record gives two lap times, one row for each lap.
        QCOMPARE(q(h.prompter.messages[0].text),
                 "1 record (2 lap times) added to the lap-time database " + database + ".");
        // The new rows follow the existing record, qualifying before race.
        const QStringList shown{"1|Imola|M. Schumacher|1:24.145|Race", "2|Monza|D. Hill|1:23.844|Qual",
                                "3|Monza|J. Alesi|1:25.930|Race"};
        QCOMPARE(rows(h.find<QTreeView*>("lstTime")->model()), shown);
        // Converted a second time, the same records are not added again.
        QTest::mouseClick(h.find<QPushButton*>("cmdConvert"), Qt::LeftButton);
        QCOMPARE(h.prompter.messages.size(), std::size_t(2));
        QCOMPARE(q(h.prompter.messages[1].text), "0 records (0 lap times) added to the lap-time database " + database +
                                                     ". 1 record already in it was not added again.");
        QCOMPARE(rows(h.find<QTreeView*>("lstTime")->model()), shown);
        // The dialog stays open until Ok.
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(h.find<QPushButton*>("cmdOk"), Qt::LeftButton);
        QTRY_VERIFY(!h.window->findChild<ui::ConverterDialog*>("frmConvert"));
    }

    void theAboutBoxOpensItsAddresses() {
        // RecordingShell notes each target it is asked to start, and nothing is opened.
        RecordingShell shell;
        ui::AboutDialog about(3, shell, nullptr, AboutAddresses{"https://lapforge.example/", "team@lapforge.example"});
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* web = about.findChild<QLabel*>("lblINet");
        auto* mail = about.findChild<QLabel*>("lblEMail");
        QCOMPARE(web->text(), QString("https://lapforge.example/"));
        // The pointing-hand cursor shows that the label can be clicked.
        QCOMPARE(web->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(web, Qt::LeftButton);
        QTest::mouseClick(mail, Qt::LeftButton);
        QCOMPARE(shell.started.size(), std::size_t(2));
        QCOMPARE(q(shell.started[0].target), QString("https://lapforge.example/"));
        // The mail label starts "mailto:" followed by the address, while the web address is passed
        // as given.
        QCOMPARE(q(shell.started[1].target), QString("mailto:team@lapforge.example"));
        // Clicking an address leaves the box open.
        QVERIFY(about.isVisible());
        // Without addresses the labels are left out.
        ui::AboutDialog bare(3, shell, nullptr, AboutAddresses{"", ""});
        QVERIFY(!bare.findChild<QLabel*>("lblINet"));
        QVERIFY(!bare.findChild<QLabel*>("lblEMail"));
    }

    // The box says what the program was built with, has a button that closes
    // it, and takes its colours from the palette (a dark theme's too).
    void theAboutBoxSaysWhatItWasBuiltWithAndCloses() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Link, QColor(120, 170, 255));
        // The application palette is global, so the one in use is kept and set back at the end.
        const QPalette before = QApplication::palette();
        QApplication::setPalette(dark);
        RecordingShell shell;
        ui::AboutDialog about(3, shell, nullptr, AboutAddresses{"https://lapforge.example/", ""});
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QString built = about.findChild<QLabel*>("lblBuilt")->text();
        // QT_VERSION_STR is the Qt version the test was compiled against.
        QVERIFY2(built.startsWith(QString("Built with Qt %1").arg(QT_VERSION_STR)), qPrintable(built));
        // The line ends with the compiler's name, a three-part version and ", C++20.".
        QVERIFY2(built.contains(QRegularExpression("(GCC|Clang) \\d+\\.\\d+\\.\\d+, C\\+\\+20\\.$")),
                 qPrintable(built));
        // The address label takes the palette's Link colour as its text colour.
        QCOMPARE(about.findChild<QLabel*>("lblINet")->palette().color(QPalette::WindowText), QColor(120, 170, 255));
        for (QLabel* label : about.findChildren<QLabel*>())
            QVERIFY(label->palette().color(QPalette::WindowText) != QColor(0, 0, 128));
        auto* close = about.findChild<QPushButton*>("cmdClose");
        QVERIFY(close && close->isVisible());
        // The ampersand makes C the button's access key.
        QCOMPARE(close->text(), QString("&Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        // The Close button accepts the dialog rather than rejecting it.
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(LapTimesTest)
#include "test_lap_times.moc"
