#include "platform/XmlDepth.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(XmlDepth, CountsOnlyHowDeepElementsNest) {
    auto nested = [](int depth, bool closed) {
        QString s;
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("<a x=\"1\">");
        if (closed)
            for (int i = 0; i < depth; ++i)
                s += QStringLiteral("</a>");
        return s;
    };
    struct Case {
        QString text;
        int maxDepth;
        bool within;
    } cases[] = {
        {nested(3, true), 3, true},
        {nested(4, true), 3, false},
        {nested(4, false), 3, false}, // unclosed tags nest as deep
        {QStringLiteral("<r><a/><a/><a><b/></a></r>"), 3, true}, // siblings do not add up
        {QStringLiteral("<r><a><b><c/></b></a></r>"), 3, false},
        {QStringLiteral("not xml <<"), 3, true},                 // the reader reports what is malformed
        {nested(100000, false), MaxXmlDepth, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlDepthWithin(c.text, c.maxDepth), c.within) << c.text.left(60).toStdString();
}
