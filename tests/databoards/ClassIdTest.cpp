/*
 * Tests the block cipher class Des and the board class ids. Des is checked against fixed key,
 * plaintext and ciphertext triples in both directions, as 64-bit integers and as 8-byte arrays.
 * NewBoardClassId makes a QUuid from a seven-character computer id, a creation moment and two
 * random bytes. BoardClassIdText renders it braced in upper-case hex, and DecodeBoardClassId
 * recovers computer and date or, when asked, reports through UiHooks why a text does not decode.
 */
#include "Printers.h"
#include "databoards/BoardClassId.h"
#include "databoards/Des.h"
#include "platform/UiHooks.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace kx;

TEST(Des, PublishedTestVectors) {
    struct Case {
        std::uint64_t key, plain, cipher;
    };
    const Case cases[] = {
        // The worked example of the standard's tutorial literature.
        {0x133457799BBCDFF1ull, 0x0123456789ABCDEFull, 0x85E813540F0AB405ull},
        // "Now is the time for all " under 0123456789ABCDEF, block by block.
        {0x0123456789ABCDEFull, 0x4E6F772069732074ull, 0x3FA40E8A984D4815ull},
        {0x0123456789ABCDEFull, 0x68652074696D6520ull, 0x6A271787AB8883F9ull},
        {0x0123456789ABCDEFull, 0x666F7220616C6C20ull, 0x893D51EC4B563B53ull},
        // Known-answer tests with variable plaintext and variable key.
        {0x0101010101010101ull, 0x8000000000000000ull, 0x95F8A5E5DD31D900ull},
        {0x0101010101010101ull, 0x4000000000000000ull, 0xDD7F121CA5015619ull},
        {0x0101010101010101ull, 0x0000000000000001ull, 0x166B40B44ABA4BD6ull},
        {0x8001010101010101ull, 0x0000000000000000ull, 0x95A8D72813DAA94Dull},
        {0x0E329232EA6D0D73ull, 0x8787878787878787ull, 0x0000000000000000ull},
    };
    // Each triple checks encrypt and, on the same instance, decrypt; failure messages print key
    // and block in hex.
    for (const auto& c : cases) {
        const Des des(c.key);
        EXPECT_EQ(des.encrypt(c.plain), c.cipher) << std::hex << c.key << " " << c.plain;
        EXPECT_EQ(des.decrypt(c.cipher), c.plain) << std::hex << c.key << " " << c.cipher;
    }
}

TEST(Des, ByteBlocksAreBigEndian) {
    // The first byte is the most significant: these arrays are the first integer case written byte
    // by byte.
    const Des des(std::array<std::uint8_t, 8>{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1});
    const std::array<std::uint8_t, 8> plain{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const std::array<std::uint8_t, 8> cipher{0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    EXPECT_EQ(des.encrypt(plain), cipher);
    EXPECT_EQ(des.decrypt(cipher), plain);
}

TEST(BoardClassId, RoundTripGivesComputerAndDate) {
    const QDateTime moment(QDate(2026, 3, 14), QTime(15, 9, 26), QTimeZone::utc());
    // Several random-byte pairs, zeros included, must all decode to the same computer and date, so
    // those bytes do not disturb the decoded fields.
    for (const auto& [r1, r2] : {std::pair{0, 0}, std::pair{254, 7}, std::pair{128, 254}}) {
        const QUuid id =
            NewBoardClassId(QStringLiteral("A1B2C3D"), moment, std::uint8_t(r1), std::uint8_t(r2));
        const QString text = BoardClassIdText(id);
        // The text form is a braced, upper-case, dashed 8-4-4-4-12 hex GUID.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                        .match(text)
                        .hasMatch())
            << text.toStdString();
        const auto info = DecodeBoardClassId(text);
        ASSERT_TRUE(info.has_value()) << text.toStdString();
        EXPECT_EQ(info->computerId, QStringLiteral("A1B2C3D"));
        EXPECT_EQ(info->created.date(), moment.date());
        // Lower case and without braces or dashes decode too.
        EXPECT_EQ(DecodeBoardClassId(id.toString(QUuid::Id128)), info);
    }
}

TEST(BoardClassId, DifferentRandomBytesGiveDifferentIds) {
    const QDateTime moment = QDateTime::currentDateTimeUtc();
    // Changing one random byte with the same computer and moment must change the id; the form
    // without arguments picks its own values, so two calls differ as well.
    EXPECT_NE(NewBoardClassId(QStringLiteral("1234567"), moment, 1, 2),
              NewBoardClassId(QStringLiteral("1234567"), moment, 2, 2));
    EXPECT_NE(NewBoardClassId(), NewBoardClassId());
}

TEST(BoardClassId, ShortComputerIdsArePaddedAndLongOnesCut) {
    const QDateTime moment(QDate(2010, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The computer field holds seven characters: "AB" is left-padded with five spaces, and
    // "0123456789" keeps its last seven.
    EXPECT_EQ(
        DecodeBoardClassId(BoardClassIdText(NewBoardClassId(QStringLiteral("AB"), moment, 3, 4)))->computerId,
        QStringLiteral("     AB"));
    EXPECT_EQ(
        DecodeBoardClassId(BoardClassIdText(NewBoardClassId(QStringLiteral("0123456789"), moment, 3, 4)))
            ->computerId,
        QStringLiteral("3456789"));
}

TEST(BoardClassId, ANewIdNamesThisComputerAndToday) {
    // Without arguments the id names this computer and the current time.
    const auto info = DecodeBoardClassId(BoardClassIdText(NewBoardClassId()));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->computerId, ComputerIdentifier());
    // Day precision; a run across midnight may see yesterday.
    EXPECT_LE(std::abs(info->created.daysTo(QDateTime::currentDateTimeUtc())), 1);
}

TEST(BoardClassId, ComputerIdentifierIsStableAndDependsOnTheMachine) {
    EXPECT_EQ(ComputerIdentifier().size(), 7);
    EXPECT_EQ(ComputerIdentifier(), ComputerIdentifier());
    // A trailing newline in the input is ignored, and one changed hex digit must change the
    // identifier.
    EXPECT_EQ(ComputerIdentifierFrom("4c4c4544003010388030b4c04f565931\n"),
              ComputerIdentifierFrom("4c4c4544003010388030b4c04f565931"));
    EXPECT_NE(ComputerIdentifierFrom("4c4c4544003010388030b4c04f565931"),
              ComputerIdentifierFrom("4c4c4544003010388030b4c04f565932"));
}

TEST(BoardClassId, ForeignOrMalformedIdsDecodeToNothing) {
    struct Case {
        const char* text;
        const char* diagnostic;
    };
    const Case cases[] = {
        {"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}", "Non-Korvax creation"},
        {"{00000000-0000-0000-0000-000000000000}", "Non-Korvax creation"},
        {"{6BA7B810-9DAD-11D1-80B4-00C04FD430C}", "That is not GUID"},
        {"{6BA7B810-9DAD-11D1-80B4-00C04FD430CZ}", "That is not GUID"},
        {"", "That is not GUID"},
        {"not a guid at all, not at all!!!", "That is not GUID"},
    };
    // Well-formed GUIDs not made by NewBoardClassId fail with one diagnostic; texts that are not
    // GUIDs, such as a missing or non-hex digit, empty or free text, fail with another. With
    // reporting off the hooks receive nothing; with it on, exactly that one message.
    for (const auto& c : cases) {
        // A fresh recorder per case, so events from one case never leak into the next.
        RecordingUiHooks quiet;
        EXPECT_FALSE(DecodeBoardClassId(QString::fromLatin1(c.text), false, &quiet).has_value()) << c.text;
        EXPECT_TRUE(quiet.events.empty()) << c.text;
        RecordingUiHooks hooks;
        EXPECT_FALSE(DecodeBoardClassId(QString::fromLatin1(c.text), true, &hooks).has_value()) << c.text;
        EXPECT_EQ(hooks.texts(QStringLiteral("message")), QStringList{QString::fromLatin1(c.diagnostic)})
            << c.text;
    }
}
