/*
 * Checks that portrait documents survive the trip to JSON and back, and that malformed input is
 * refused as a whole with PortraitJSONError. One filled document serves as the base for most
 * tests, which change it in a single place and then encode or decode it. Control maps are stored
 * as flat arrays in which names and numbers alternate, and the helpers rely on that layout. Limits
 * are applied when a value is read, not when it is decoded, so an out of range number comes back
 * as it was stored.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "features/enhancement/portraitstudio/PortraitEditJSON.h"

namespace {

using C = PortraitControl;

// Fills face 0 and leaves face 1 at its defaults, so an edited and an untouched face are both
// encoded. Numbers such as 1/3 have no exact decimal form, yet must come back as the same float
// for the documents to compare equal.
PortraitEditDocument filledDocument()
{
    PortraitEditDocument document(2);
    PortraitFaceEdit &face = document.faces[0];
    face.set(0.3F, C::smooth, PortraitSide::both);
    // Different left and right values fill both side maps; setting both sides at once would leave
    // them empty.
    face.set(-0.1234567F, C::eyeSize, PortraitSide::left);
    face.set(0.7654321F, C::eyeSize, PortraitSide::right);
    face.set(1.0F / 3.0F, C::browTilt, PortraitSide::both);
    face.values[C::noseTip] = 3; // out of range numbers are kept as stored
    face.locks = {C::lipTint, C::eyeSize, C::atmosphere};
    face.lipShade = QStringLiteral("velvetRed");
    face.skinStrength = 0.1F;
    face.shapeStrength = 0.2F;
    face.makeupStrength = 1.5F;
    document.global.set(0.6F, C::backgroundBlur, PortraitSide::both);
    document.protectBackground = false;
    document.protectionStrokes
        = {{{QPointF(0.1, 0.2), QPointF(0.3, 0.4)}, 0.025, false}, {{QPointF(0.5, 0.5)}, 0.05, true}};
    return document;
}

// Reverses the pairs of every map array, so decoding must not rely on their order.
QJsonObject shuffledPairs(QJsonObject face)
{
    // The fixed seed makes the shuffle repeatable, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const char *key : {"values", "leftValues", "rightValues"}) {
        const QJsonArray array = face.value(QLatin1String(key)).toArray();
        QList<std::pair<QJsonValue, QJsonValue>> pairs;
        // Advances by a whole pair, and the bound on i + 1 keeps the loop from reading past a last
        // name that has no number.
        for (qsizetype i = 0; i + 1 < array.size(); i += 2)
            pairs.append({array.at(i), array.at(i + 1)});
        std::reverse(pairs.begin(), pairs.end());
        std::shuffle(pairs.begin(), pairs.end(), random);
        QJsonArray shuffled;
        // Each name goes back directly before its own number. Only the order of the pairs may
        // change, since shuffling single elements would alter the meaning of the array.
        for (const auto &[name, number] : pairs) {
            shuffled.append(name);
            shuffled.append(number);
        }
        face.insert(QLatin1String(key), shuffled);
    }
    return face;
}

} // namespace

TEST(PortraitEditJSON, FilledDocumentRoundTripsWithPairsInAnyOrder)
{
    const PortraitEditDocument document = filledDocument();
    EXPECT_EQ(PortraitEditJSON::documentFromJson(PortraitEditJSON::toJson(document)), document);

    QJsonObject object = PortraitEditJSON::encode(document);
    QJsonArray faces = object.value(QStringLiteral("faces")).toArray();
    faces.replace(0, shuffledPairs(faces.at(0).toObject()));
    object.insert(QStringLiteral("faces"), faces);
    const QByteArray text = QJsonDocument(object).toJson();
    EXPECT_EQ(PortraitEditJSON::documentFromJson(text), document);
    // The stored 3 survived decoding, as the comparison above shows, but rawValue limits it to 1
    // on reading.
    EXPECT_EQ(PortraitEditJSON::decodeDocument(object).faces[0].rawValue(C::noseTip, PortraitSide::both), 1.0F);
}

TEST(PortraitEditJSON, MalformedValuesFailWhole)
{
    const QJsonObject good = PortraitEditJSON::encode(filledDocument());
    // Qt's JSON containers return copies, so the changed face has to be put back into the array
    // and the array into the document. Working on a copy keeps the good document intact for the
    // next case.
    const auto face = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject document = good;
        QJsonArray faces = document.value(QStringLiteral("faces")).toArray();
        QJsonObject first = faces.at(0).toObject();
        change(first);
        faces.replace(0, first);
        document.insert(QStringLiteral("faces"), faces);
        return document;
    };
    const auto stroke = [&](const QJsonObject &changed) {
        QJsonObject document = good;
        QJsonArray strokes = document.value(QStringLiteral("protectionStrokes")).toArray();
        strokes.replace(0, changed);
        document.insert(QStringLiteral("protectionStrokes"), strokes);
        return document;
    };
    const QJsonObject firstStroke = good.value(QStringLiteral("protectionStrokes")).toArray().at(0).toObject();
    auto withKey = [](QJsonObject object, const char *key, const QJsonValue &value) {
        object.insert(QLatin1String(key), value);
        return object;
    };
    QJsonObject noStrokes = good;
    noStrokes.remove(QStringLiteral("protectionStrokes"));

    struct Case
    {
        const char *name;
        QJsonObject document;
    };
    // Each case departs from a document that decodes well in just one place, so an exception
    // points to that place.
    const Case cases[] = {
        {"no protectionStrokes", noStrokes},
        {"odd map array", face([](QJsonObject &f) {
             // Three elements leave "whiten" without a number.
             f.insert(QStringLiteral("values"), QJsonArray {QStringLiteral("smooth"), 0.2, QStringLiteral("whiten")});
         })},
        {"unknown control in a map", face([](QJsonObject &f) {
             f.insert(QStringLiteral("leftValues"), QJsonArray {QStringLiteral("chin"), 0.2});
         })},
        {"number as a map key", face([](QJsonObject &f) {
             f.insert(QStringLiteral("values"), QJsonArray {1, 0.2});
         })},
        {"string as a map number", face([](QJsonObject &f) {
             // A number written as text is refused, not converted.
             f.insert(QStringLiteral("values"), QJsonArray {QStringLiteral("smooth"), QStringLiteral("0.2")});
         })},
        {"unknown control in locks",
            face([](QJsonObject &f) { f.insert(QStringLiteral("locks"), QJsonArray {QStringLiteral("lipColor")}); })},
        {"no makeupStrength", face([](QJsonObject &f) { f.remove(QStringLiteral("makeupStrength")); })},
        {"Boolean strength", face([](QJsonObject &f) { f.insert(QStringLiteral("skinStrength"), true); })},
        {"numeric lip shade", face([](QJsonObject &f) { f.insert(QStringLiteral("lipShade"), 2); })},
        {"restores as 1", stroke(withKey(firstStroke, "restores", 1))},
        {"point of three numbers", stroke(withKey(firstStroke, "points", QJsonArray {QJsonArray {0.1, 0.2, 0.3}}))},
        {"point of one number", stroke(withKey(firstStroke, "points", QJsonArray {QJsonArray {0.1}}))},
        {"radius as text", stroke(withKey(firstStroke, "radius", QStringLiteral("0.1")))},
        {"protectBackground as 0", withKey(good, "protectBackground", 0)},
        {"global missing",
            [&] {
                // The function is called on the spot because remove changes the object in place
                // and so needs a copy of its own inside the list.
                QJsonObject d = good;
                d.remove(QStringLiteral("global"));
                return d;
            }()},
    };
    for (const Case &c : cases)
        EXPECT_THROW(PortraitEditJSON::decodeDocument(c.document), PortraitJSONError) << c.name;
    // This text breaks off in the middle of an array and does not parse, while the next one is
    // valid JSON whose top level is an array and not an object.
    EXPECT_THROW(PortraitEditJSON::documentFromJson("{\"faces\": ["), PortraitJSONError);
    EXPECT_THROW(PortraitEditJSON::documentFromJson("[]"), PortraitJSONError);
}

TEST(PortraitEditJSON, UnknownLipShadeDecodesUnchanged)
{
    // The lip shade is free text for the decoder: a name it does not know passes through, whereas
    // an unknown control name fails the whole document.
    QJsonObject face = PortraitEditJSON::encode(PortraitFaceEdit());
    face.insert(QStringLiteral("lipShade"), QStringLiteral("midnightBlue"));
    EXPECT_EQ(PortraitEditJSON::decodeFaceEdit(face).lipShade, QStringLiteral("midnightBlue"));
}

TEST(PortraitEditJSON, NonFiniteNumbersAreNotWritten)
{
    // JSON has no notation for NaN or infinity, so encoding must throw. The three documents place
    // such a number in a face strength, in a control map and in a stroke point, which together
    // cover float and double fields.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PortraitEditDocument strength = filledDocument();
    strength.faces[1].skinStrength = nan;
    PortraitEditDocument mapValue = filledDocument();
    // Written straight into the map, because set would have turned infinity into 0 before
    // encoding.
    mapValue.global.values[C::atmosphere] = std::numeric_limits<float>::infinity();
    PortraitEditDocument point = filledDocument();
    point.protectionStrokes[1].points[0].setY(std::numeric_limits<double>::infinity());
    for (const PortraitEditDocument &document : {strength, mapValue, point})
        EXPECT_THROW(PortraitEditJSON::toJson(document), PortraitJSONError);
}
