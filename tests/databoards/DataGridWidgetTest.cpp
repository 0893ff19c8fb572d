// The grid of a data board, driven as a user drives it (offscreen).
#include "databoards/ui/DataGridWidget.h"

#include "databoards/Data.h"
#include "databoards/DataboardXml.h"
#include "databoards/ui/DataTableModel.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <memory>

using namespace kx;

class DataGridWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    std::unique_ptr<TData> user(const QByteArray& text, const char* name = "Meas.dat") {
        QFile f(path(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        auto board = std::make_unique<TData>();
        board->Load(path(QString::fromLatin1(name)));
        return board;
    }
    std::unique_ptr<TData> dbd(const char* name, const char* type, std::vector<TXMLColumnType> columns) {
        TXMLDataboardType doc = NewDataboard();
        doc.Table.Type = QString::fromLatin1(type);
        doc.Table.Columns = std::move(columns);
        doc.comment.text = QStringLiteral("Rods and pins");
        SaveDataboard(doc, path(QString::fromLatin1(name)));
        auto board = std::make_unique<TData>();
        board->Load(path(QString::fromLatin1(name)));
        return board;
    }
    std::unique_ptr<TData> rods() {
        return dbd("Rods.dbd", "Column",
                   {{"Name", "String", {}, {}, {"rod", "Bar", "pin", "axle"}},
                    {"Length", "Number", "m", "length", {"1.5", "2", "n/a", "0.25"}},
                    {"Mass", "Number", "kg", "mass", {"3", "1", "2", "1"}}});
    }
    static void select(DataGridWidget& w, int top, int left, int bottom, int right) {
        auto* m = w.View()->model();
        w.View()->setCurrentIndex(m->index(top, left));
        w.View()->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                           QItemSelectionModel::ClearAndSelect);
    }
    static QAction* item(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    static QString cell(const TData& board, int r, int c) { return board.Grid().Cell(r + 1, c + 1); }

private Q_SLOTS:
    void eachKindShowsItsHeadersAndColours() {
        auto misc = dbd("Consts.dbd", "Misc",
                        {{"Long Name", "String", {}, {}, {"speed of light"}},
                         {"Short Name", "String", {}, {}, {"c"}},
                         {"Value", "Number", {}, {}, {"299792458"}},
                         {"Units", "String", {}, {}, {"m/s"}},
                         {"Description", "String", {}, {}, {"exact"}}});
        DataGridWidget m(*misc);
        auto* model = m.Model();
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Value"));
        QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("speed of light"));
        QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(236, 255, 236));
        QCOMPARE(model->data(model->index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 230));
        QVERIFY(!model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
        QCOMPARE(model->data(model->index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("exact [m/s]"));

        auto column = rods();
        DataGridWidget c(*column);
        QVERIFY(!c.Model()->data(c.Model()->index(0, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(c.Model()->data(c.Model()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(247, 247, 247));
        QCOMPARE(c.Model()->data(c.Model()->index(2, 1), Qt::ToolTipRole).toString(),
                 QStringLiteral("mass [kg]"));
        QVERIFY(c.EditButton() == nullptr);
        QVERIFY(c.SortBox() != nullptr);

        auto usr = user("1\t2\n");
        DataGridWidget u(*usr);
        QCOMPARE(u.Model()->rowCount(), TData::kUserRows);
        QCOMPARE(u.Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" 3 "));
        QCOMPARE(u.Model()->headerData(7, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral(" 7"));
        QVERIFY(u.SortBox() == nullptr);
        QVERIFY(u.EditButton() != nullptr);
    }

    void typingEditsAUserBoardAndSaveClearsTheMark() {
        auto board = user("1\t2\n");
        DataGridWidget w(*board);
        w.show();
        QVERIFY(w.Editing());
        QVERIFY(!w.ShowsModified());
        const QModelIndex at = w.Model()->index(1, 0);
        w.View()->setCurrentIndex(at);
        w.View()->edit(at);
        auto* editor = w.View()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("0.30000000000000004"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell(*board, 1, 0),
                     QStringLiteral("0.30000000000000004")); // the delegate commits queued
        QCOMPARE(board->Elem(1, 0).toDouble(), 0.1 + 0.2);
        QVERIFY(board->IsModified());
        QVERIFY(w.ShowsModified());
        item(w.BoardMenu(), QStringLiteral("Save"))->trigger();
        QVERIFY(!board->IsModified());
        QVERIFY(!w.ShowsModified());
        TData again;
        again.Load(board->FileName());
        QCOMPARE(again.Elem(1, 0).toDouble(), 0.1 + 0.2);
        // Read-only boards do not edit.
        auto column = rods();
        DataGridWidget r(*column);
        r.SetEditing(true);
        QVERIFY(!r.Editing());
        QVERIFY(!(r.Model()->flags(r.Model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    void pasteCutCopyAndDeleteWorkOutsideEditing() {
        auto board = user("1\t2\t3\n4\t5\t6\n");
        DataGridWidget w(*board);
        QVERIFY(w.EditButton()->isChecked());
        w.EditButton()->click();
        QVERIFY(!w.Editing());
        // Paste fills the selection and nothing outside it.
        QApplication::clipboard()->setText(QStringLiteral("a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n"));
        select(w, 0, 0, 1, 1);
        w.PasteClipboard();
        QCOMPARE(cell(*board, 0, 0), QStringLiteral("a"));
        QCOMPARE(cell(*board, 1, 1), QStringLiteral("e"));
        QCOMPARE(cell(*board, 0, 2), QStringLiteral("3"));
        QCOMPARE(board->nRow(), 2);
        QVERIFY(w.ShowsModified());
        // From a single cell the whole text goes in, growing the table.
        select(w, 1, 2, 1, 2);
        w.PasteClipboard();
        QCOMPARE(board->nRow(), 4);
        QCOMPARE(board->nCol(), 5);
        QCOMPARE(cell(*board, 3, 4), QStringLiteral("i"));
        // Copy and cut give tab-separated rows; cut and delete empty the cells.
        select(w, 0, 0, 1, 1);
        w.CopySelection();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\nd\te\r\n"));
        select(w, 0, 2, 0, 2);
        w.CutSelection();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3\r\n"));
        QVERIFY(cell(*board, 0, 2).isEmpty());
        select(w, 3, 2, 3, 4);
        w.DeleteSelection();
        QCOMPARE(board->nRow(), 3);
        // While editing, none of them touches the table.
        w.EditButton()->click();
        QVERIFY(w.Editing());
        select(w, 0, 0, 0, 0);
        QApplication::clipboard()->setText(QStringLiteral("zz"));
        w.PasteClipboard();
        w.DeleteSelection();
        QCOMPARE(cell(*board, 0, 0), QStringLiteral("a"));
    }

    void cellsGoIntoTheActiveField() {
        auto column = rods();
        DataGridWidget w(*column);
        RecordingUiHooks ui;
        w.SetUi(&ui);
        QStringList inserted;
        QStringList defined;
        TCellInsertTarget field = TCellInsertTarget::Expression;
        w.ActiveField = [&] { return field; };
        w.OnInsertReference = [&](const QString& text) { inserted << text; };
        w.OnDefineVariable = [&](const QString& d, const QString& hint) {
            defined << d + QLatin1Char('|') + hint;
        };
        w.resize(400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A double click on a cell inserts its value.
        const QModelIndex length = w.Model()->index(3, 0);
        QTest::mouseClick(w.View()->viewport(), Qt::LeftButton, {}, w.View()->visualRect(length).center());
        QTest::mouseDClick(w.View()->viewport(), Qt::LeftButton, {}, w.View()->visualRect(length).center());
        QCOMPARE(inserted, QStringList{QStringLiteral("0.25")});
        // A block goes in as a reference.
        select(w, 0, 0, 1, 1);
        w.Insert(TInsertCommand::AsMatrixElement);
        QCOMPARE(inserted.last(), QStringLiteral("Rods[0..1,0..1]"));
        // An active variable takes a definition with units and the description.
        field = TCellInsertTarget::Variable;
        select(w, 1, 1, 1, 1);
        w.Insert(TInsertCommand::DoubleClick);
        QCOMPARE(defined, QStringList{QStringLiteral("Mass=1 [kg]|mass of Bar")});
        // With "Beginners", a cell that is no number asks first.
        w.SetBeginners(true);
        ui.answers = {MsgButton::No};
        field = TCellInsertTarget::Expression;
        select(w, 2, 0, 2, 0);
        const auto before = inserted.size();
        w.Insert(TInsertCommand::AsValue);
        QCOMPARE(inserted.size(), before);
        QCOMPARE(ui.texts(QStringLiteral("question")).size(), 1);
    }

    void theCellMenuOffersWhatTheBoardAllows() {
        auto column = rods();
        DataGridWidget r(*column);
        select(r, 0, 0, 1, 1);
        QMenu* menu = r.CellMenu();
        QVERIFY(!item(menu, QStringLiteral("Insert as Variable"))->isEnabled()); // a range, no variable
        QVERIFY(!item(menu, QStringLiteral("Insert as Value"))->isEnabled());
        QVERIFY(item(menu, QStringLiteral("Insert as Matrix Element"))->isEnabled());
        QVERIFY(item(menu, QStringLiteral("Sort by that column"))->isEnabled());
        QVERIFY(!item(menu, QStringLiteral("Paste"))->isEnabled());
        QVERIFY(!item(menu, QStringLiteral("Delete"))->isEnabled());
        QVERIFY(item(menu, QStringLiteral("Copy"))->isEnabled());

        auto board = user("1\n");
        DataGridWidget u(*board);
        u.SetEditing(false);
        QApplication::clipboard()->setText(QStringLiteral("5"));
        select(u, 0, 0, 0, 0);
        menu = u.CellMenu();
        QVERIFY(item(menu, QStringLiteral("Insert as Value"))->isEnabled());
        QVERIFY(!item(menu, QStringLiteral("Sort by that column"))->isEnabled());
        QVERIFY(item(menu, QStringLiteral("Paste"))->isEnabled());
        QVERIFY(item(menu, QStringLiteral("Delete"))->isEnabled());
        QApplication::clipboard()->setText(QStringLiteral("  "));
        QVERIFY(!item(u.CellMenu(), QStringLiteral("Paste"))->isEnabled());
    }

    void theBoardMenuSavesAsAndClears() {
        auto board = user("1\t2\n", "First.dat");
        DataGridWidget w(*board);
        QStringList actions;
        for (QAction* a : w.BoardMenu()->actions())
            actions << a->text();
        QCOMPARE(actions, (QStringList{"Save", "Save as...", "Adjust Columns", "Clear"}));
        w.PickSaveFile = [&](const QString& current) {
            return current.endsWith(QStringLiteral("First.dat")) ? path(QStringLiteral("Second")) : QString();
        };
        item(w.BoardMenu(), QStringLiteral("Save as..."))->trigger();
        QCOMPARE(board->FileName(), path(QStringLiteral("Second.dat")));
        QVERIFY(QFile::exists(path(QStringLiteral("Second.dat"))));
        // A refused name shows why and keeps the board as it was.
        RecordingUiHooks ui;
        w.SetUi(&ui);
        w.PickSaveFile = [&](const QString&) { return path(QStringLiteral("Dim.dat")); };
        w.SaveAsDialog();
        QCOMPARE(board->BoardName(), QStringLiteral("Second"));
        QCOMPARE(ui.texts(QStringLiteral("message")).size(), 1);
        // Clear empties the table; the modified state is not updated.
        item(w.BoardMenu(), QStringLiteral("Clear"))->trigger();
        QVERIFY(!board->Grid().HasData());
        QVERIFY(!w.ShowsModified());
        QCOMPARE(w.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" 0 "));
    }

    void sortingAndFindingMoveThroughTheRows() {
        auto column = rods();
        DataGridWidget w(*column);
        w.show();
        QCOMPARE(w.SortBox()->count(), 3);
        QVERIFY(!w.FindBox()->isEnabled());
        const int length = w.SortBox()->findText(QStringLiteral("Length"));
        w.SortBox()->setCurrentIndex(length);
        Q_EMIT w.SortBox()->activated(length);
        QCOMPARE(column->Grid().Cell(1, 0), QStringLiteral("axle"));
        QCOMPARE(w.Model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("axle"));
        QVERIFY(w.Model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(w.FindBox()->isEnabled());
        QVERIFY(w.FindButtons()->isHidden());
        // Typing a number moves to the first row not smaller.
        QTest::keyClicks(w.FindBox(), QStringLiteral("1.7"));
        QCOMPARE(w.View()->currentIndex().row(), 2);
        // A text column searches with the arrows.
        w.View()->setCurrentIndex(w.Model()->index(0, 0));
        w.SortByCurrentColumn(); // Length again: the view's column 0 is grid column 1
        w.SortByColumn(0);
        QVERIFY(!w.FindButtons()->isHidden());
        w.FindBox()->setText(QStringLiteral("..in"));
        w.View()->setCurrentIndex(w.Model()->index(0, 0));
        w.FindText(true);
        QCOMPARE(w.View()->currentIndex().row(), 2); // axle, Bar, pin
    }

    void aScriptsChangeShowsAtOnce() {
        auto board = user("1\n");
        int notified = 0;
        board->OnChange = [&] { ++notified; };
        {
            DataGridWidget w(*board);
            board->SetElem(0, 0, Variant(42.0));
            QCOMPARE(w.Model()->data(w.Model()->index(0, 0), Qt::DisplayRole).toString(),
                     QStringLiteral("42"));
            QVERIFY(w.ShowsModified());
            QCOMPARE(notified, 1);
            // A script's save clears the mark, a script's reload shows the file.
            board->SaveAs(QString());
            QVERIFY(!w.ShowsModified());
            QFile f(board->FileName());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("7\t8\n");
            f.close();
            board->LoadData();
            QCOMPARE(w.Model()->data(w.Model()->index(0, 1), Qt::DisplayRole).toString(),
                     QStringLiteral("8"));
            QCOMPARE(notified, 2);
        }
        // The widget gone, the board's own handler stays.
        board->SetElem(0, 0, Variant(1.0));
        QCOMPARE(notified, 3);
    }

    // The shipped constants in a narrow pile: names, short names and values side by side.
    void aNarrowGridCapsItsColumnsAndShowsCutTextsInTips() {
        TData board;
        board.Load(QStringLiteral(KORVAX_SHIPPED_ROOT "/BrdData/Constants.dbd"));
        QVERIFY(board.nRow() > 0);
        DataGridWidget w(board);
        w.resize(270, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* view = w.View();
        const QAbstractItemView* items = view;
        const QHeaderView* columns = view->horizontalHeader();
        const QHeaderView* names = view->verticalHeader();
        const int shown = view->width() - 2 * view->frameWidth();
        const int count = board.nCol();
        QVERIFY(count >= 3);
        auto fitted = [&](int c) {
            return std::max(items->sizeHintForColumn(c), columns->sectionSizeHint(c));
        };
        QVERIFY2(names->width() <= shown / 3 && names->width() < names->sizeHint().width(),
                 "the long names are cut");
        for (int c = 0; c < count; ++c) {
            QVERIFY(view->columnWidth(c) >= columns->sectionSizeHint(c));
            QVERIFY(view->columnWidth(c) <= std::max(columns->sectionSizeHint(c), shown / 2));
        }
        QCOMPARE(board.Grid().Cell(0, 2), QStringLiteral("Value"));
        // The value column starts inside the view, the speed of light's value whole beside its name.
        const QString light = w.Model()->index(0, 1).data().toString();
        QCOMPARE(light, QStringLiteral("299792458"));
        QVERIFY(view->columnViewportPosition(1) >= 0);
        QVERIFY(view->columnViewportPosition(1) + QFontMetrics(view->font()).horizontalAdvance(light) + 8 <=
                view->viewport()->width());

        // A cut text shows whole in its tip, above the row's hint; a whole one only the hint.
        int cutColumn = -1;
        for (int c = 0; c < count && cutColumn < 0; ++c)
            if (fitted(c) > view->columnWidth(c)) cutColumn = c;
        QVERIFY2(cutColumn >= 0, "the descriptions are cut");
        auto tipAt = [&](const QModelIndex& index) {
            view->scrollTo(index);
            const QRect cell = view->visualRect(index);
            QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(view->viewport(), &help);
            const QString tip = QToolTip::text();
            QToolTip::hideText();
            return tip;
        };
        bool cutTipShown = false;
        for (int r = 0; r < board.nRow() && !cutTipShown; ++r) {
            const QModelIndex index = w.Model()->index(r, cutColumn);
            const QString text = index.data().toString();
            if (QFontMetrics(view->font()).horizontalAdvance(text) + 20 < view->columnWidth(cutColumn))
                continue;
            const QString hint = index.data(Qt::ToolTipRole).toString();
            QCOMPARE(tipAt(index), hint.isEmpty() ? text : text + QLatin1Char('\n') + hint);
            cutTipShown = true;
        }
        QVERIFY(cutTipShown);
        const QModelIndex shortName = w.Model()->index(0, 0);
        QCOMPARE(tipAt(shortName), shortName.data(Qt::ToolTipRole).toString());
        QVERIFY(!tipAt(shortName).contains(shortName.data().toString() + QLatin1Char('\n')));
        // The cut name of a row shows whole in the row title's tip.
        const QString firstName = board.Grid().Cell(1, 0).trimmed();
        QVERIFY(
            w.Model()->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString().startsWith(firstName + '\n'));

        // Wider, the columns fit their texts again and the names show whole.
        w.resize(1600, 300);
        QCoreApplication::processEvents();
        const int wide = view->width() - 2 * view->frameWidth();
        for (int c = 0; c < count; ++c)
            QCOMPARE(view->columnWidth(c),
                     std::max(columns->sectionSizeHint(c), std::min(fitted(c), wide / 2)));
        QCOMPARE(view->columnWidth(1), fitted(1));
        QCOMPARE(names->width(), names->sizeHint().width());
        // A column the user sized keeps its width; the names still follow the view.
        view->horizontalHeader()->resizeSection(1, 300);
        w.resize(270, 300);
        QCoreApplication::processEvents();
        QCOMPARE(view->columnWidth(1), 300);
        QVERIFY(names->width() <= shown / 3);
        // "Adjust Columns" fits them again.
        w.AdjustColumns();
        QVERIFY(view->columnWidth(1) <= std::max(columns->sectionSizeHint(1), shown / 2));
    }
};

QTEST_MAIN(DataGridWidgetTest)
#include "DataGridWidgetTest.moc"
