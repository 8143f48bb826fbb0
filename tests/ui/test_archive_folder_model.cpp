// SPDX-License-Identifier: GPL-3.0-or-later
// The folder tree's model on its own: archives shown as folders with the
// folders inside them.  (Qt's model tester is not used: it fetches every
// folder of the file system model, which starts at "/".)
#include "archive/zip_builder.h"
#include "support/temp_dir.h"
#include "ui/files/archive_folder_model.h"

#include <QFileSystemModel>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

class ArchiveFolderModelTest : public QObject {
    Q_OBJECT

private slots:
    void archivesAreFoldersWithTheFoldersInsideThem() {
        TempDir dir;
        const fs::path folder = dir / "Downloads";
        fs::create_directories(folder / "Tracks");
        writeFile(folder / "Pack.ZIP", makeZip({{"a/b/x.dat", "x"}, {"c/y.bmp", "BM"}}));
        writeFile(folder / "notes.txt", "not shown");
        const QString root = QString::fromStdString(folder.string());
        const QString zip = QString::fromStdString((folder / "Pack.ZIP").string());

        QFileSystemModel files;
        files.setOptions(QFileSystemModel::DontWatchForChanges);
        files.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        files.setNameFilters({"*.zip", "*.7z", "*.rar"});
        files.setNameFilterDisables(false);
        files.setRootPath(root);
        ui::ArchiveFolderModel model(&files);
        std::vector<QString> listed;
        model.setFolderLister([&](const QString& archive) {
            listed.push_back(archive);
            return std::vector<std::string>{"a", "a/b", "c"};
        });

        const QModelIndex top = model.indexOfPath(root);
        QTRY_COMPARE(model.rowCount(top), 2);
        // The archive is not read until it is opened.
        QVERIFY(listed.empty());
        const QPersistentModelIndex archive = model.indexOfPath(zip);
        QVERIFY(model.hasChildren(archive));
        QVERIFY(!(model.flags(archive) & Qt::ItemNeverHasChildren));
        QCOMPARE(model.rowCount(archive), 2);
        QCOMPARE(listed, std::vector<QString>{zip});
        const QModelIndex a = model.index(0, 0, archive);
        const QModelIndex c = model.index(1, 0, archive);
        QCOMPARE(a.data().toString(), QString("a"));
        QCOMPARE(c.data().toString(), QString("c"));
        QCOMPARE(model.parent(a), QModelIndex(archive));
        QCOMPARE(model.rowCount(a), 1);
        const QModelIndex b = model.index(0, 0, a);
        QCOMPARE(b.data().toString(), QString("b"));
        QCOMPARE(model.parent(b), a);
        QVERIFY(!model.hasChildren(b));
        QVERIFY(!model.mapToSource(b).isValid());

        // What a row stands for, and back.
        QCOMPARE(model.placeOf(b).archive, zip);
        QCOMPARE(model.placeOf(b).inner, QString("a/b"));
        QCOMPARE(model.placeOf(archive).archive, zip);
        QCOMPARE(model.placeOf(archive).inner, QString());
        const QModelIndex tracks = model.indexOfPath(QString::fromStdString((folder / "Tracks").string()));
        QCOMPARE(model.placeOf(tracks).path, QString::fromStdString((folder / "Tracks").string()));
        QVERIFY(!model.placeOf(tracks).inArchive());
        QCOMPARE(model.indexOfInner(zip, "a/b"), b);
        QCOMPARE(model.indexOfInner(zip, QString()), QModelIndex(archive));
        QVERIFY(!model.indexOfInner(zip, "a/z").isValid());
        // Read once only.
        QCOMPARE(model.rowCount(archive), 2);
        QCOMPARE(listed.size(), std::size_t{1});
    }

    void withoutALister_theTreeIsTheFileSystemModelsOwn() {
        TempDir dir;
        fs::create_directories(dir / "Tracks");
        QFileSystemModel files;
        files.setOptions(QFileSystemModel::DontWatchForChanges);
        files.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        const QString root = QString::fromStdString(dir.path().string());
        files.setRootPath(root);
        ui::ArchiveFolderModel model(&files);
        const QModelIndex top = model.indexOfPath(root);
        QTRY_COMPARE(model.rowCount(top), 1);
        QCOMPARE(model.index(0, 0, top).data().toString(), QString("Tracks"));
        QCOMPARE(model.mapToSource(model.index(0, 0, top)),
                 files.index(QString::fromStdString((dir / "Tracks").string())));
    }
};

QTEST_MAIN(ArchiveFolderModelTest)
#include "test_archive_folder_model.moc"
