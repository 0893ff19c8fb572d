#include "platform/TextFile.h"

#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

TEST(Windows1252, EveryByteRoundTripsAndTheHighCharactersDiffer) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = windows1252::decode(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC)); // €
    EXPECT_EQ(text[0x99], QChar(0x2122)); // ™
    EXPECT_EQ(text[0x9F], QChar(0x0178)); // Ÿ
    EXPECT_EQ(text[0xB0], QChar(0x00B0)); // °
    EXPECT_EQ(windows1252::encode(text), all);
    EXPECT_FALSE(windows1252::encode(QStringLiteral("Ω")).has_value());
}

TEST(TextFile, ReadingTakesUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(textfile::decode(QByteArray("\xC2\xB0"
                                          "C")),
              QStringLiteral("°C"));
    EXPECT_EQ(textfile::decode(QByteArray("\xB0"
                                          "C")),
              QStringLiteral("°C"));
    EXPECT_EQ(textfile::decode(QByteArray("\x80")), QStringLiteral("€"));
    EXPECT_EQ(textfile::decodeXml("<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?><a>\xC2\xB0</a>"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?><a>Â°</a>"));
    EXPECT_EQ(textfile::xmlDeclaredEncoding("<?xml version='1.0' encoding='utf-8'?>"),
              QStringLiteral("utf-8"));
}

TEST(TextFile, WritingPrefersWindows1252AndFallsBackToUtf8) {
    EXPECT_EQ(textfile::encodingFor(QStringLiteral("25 °C, 5 €")), TextEncoding::Windows1252);
    EXPECT_EQ(textfile::encodingFor(QStringLiteral("Ω")), TextEncoding::Utf8);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    ASSERT_TRUE(textfile::save(path, QStringLiteral("µ=1")));
    EXPECT_EQ(textfile::readBytes(path), QByteArray("\xB5=1"));
    ASSERT_TRUE(textfile::save(path, QStringLiteral("Ω≈1")));
    EXPECT_EQ(textfile::load(path), QStringLiteral("Ω≈1"));
}

TEST(TextFile, AFailedSaveLeavesTheOldFileAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(textfile::save(path, QStringLiteral("old")));
    QString error;
    EXPECT_FALSE(
        textfile::save(dir.filePath(QStringLiteral("missing/dir/x.txt")), QStringLiteral("new"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(textfile::load(path), QStringLiteral("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    EXPECT_FALSE(textfile::readBytes(dir.filePath(QStringLiteral("none"))).has_value());
}
