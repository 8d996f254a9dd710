/*
 * Checks how platform::XmlDocument parses text and how the XmlElement handles taken from it are
 * searched and read. Each test builds its own document, parses a string and only then asks for
 * elements by name, for a first child or for text. Further tests cover input that must be refused,
 * entities declared in a DOCTYPE, and nesting deep enough to break recursive code.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using platform::XmlDocument;
using platform::XmlElement;

namespace {

// Keeps the order of the elements, so a single vector comparison checks count, order and content
// at once. An element without the named child adds an empty string and still shows up in the
// result.
std::vector<std::string> TextsOf(const std::vector<XmlElement>& elements, const std::string& child)
{
    std::vector<std::string> texts;
    for (const XmlElement& e : elements)
        texts.push_back(e.FirstChild(child).Text());
    return texts;
}

TEST(XmlDocument, FindsElementsOfANameAtAnyDepthInDocumentOrder)
{
    XmlDocument doc;
    // The ad holding 3 sits inside the ad holding 2, so a search that stops descending at a match
    // would lose it, and the outer one must come first. Ad, AD and ads are decoys for a match that
    // ignores case or compares only a prefix.
    ASSERT_TRUE(doc.Parse("<feed><ad><id>1</id></ad><group><ad><id>2</id><ad><id>3</id></ad></ad></group>"
                          "<Ad><id>no</id></Ad><AD/><ads><id>no</id></ads><ad><id>4</id></ad></feed>"));
    EXPECT_EQ(TextsOf(doc.ElementsNamed("ad"), "id"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(doc.ElementsNamed("missing").empty());
    EXPECT_EQ(doc.Root().Name(), "feed");
}

TEST(XmlDocument, FirstChildIsADirectChildOfExactlyThatName)
{
    XmlDocument doc;
    // The link inside wrap comes first in the text, so a search through descendants would wrongly
    // return "deep". Of the two direct link children the earlier one wins.
    ASSERT_TRUE(doc.Parse("<ad><wrap><link>deep</link></wrap><Link>case</Link><link>first</link><link>second</link></ad>"));
    const XmlElement ad = doc.Root();
    EXPECT_EQ(ad.FirstChild("link").Text(), "first");
    EXPECT_EQ(ad.FirstChild("Link").Text(), "case");
    // A missing child gives an invalid element that can still be asked for its text and children,
    // which lets callers chain lookups and test validity only at the end.
    const XmlElement none = ad.FirstChild("image");
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Text(), "");
    EXPECT_FALSE(none.FirstChild("x").IsValid());
}

TEST(XmlDocument, TextIsEverythingInsideJoinedAndUntrimmed)
{
    XmlDocument doc;
    // For b the pieces are "one ", "two", a space, the CDATA content, a space and "& four": nested
    // elements and CDATA count as text, and the entity is decoded. Text of nothing but spaces, as
    // in c, must survive parsing.
    ASSERT_TRUE(doc.Parse("<r><a>\n  https://example.com/x \t\n</a><b>one <i>two</i> <![CDATA[<three>]]> &amp; four</b>"
                          "<c>   </c><d/></r>"));
    const XmlElement r = doc.Root();
    EXPECT_EQ(r.FirstChild("a").Text(), "\n  https://example.com/x \t\n");
    EXPECT_EQ(r.FirstChild("b").Text(), "one two <three> & four");
    EXPECT_EQ(r.FirstChild("c").Text(), "   ");
    EXPECT_EQ(r.FirstChild("d").Text(), "");
}

TEST(XmlDocument, RefusesWhatIsNotWellFormedWithTheParserReason)
{
    // Empty and blank input counts as broken too, as there is no root element.
    const std::vector<std::string> broken{"", "   ", "not xml", "<a><b></a>", "<a>", "<a x='1/>", "<a></b>"};
    for (const std::string& text : broken) {
        XmlDocument doc;
        EXPECT_FALSE(doc.Parse(text)) << text;
        EXPECT_FALSE(doc.ErrorText().empty()) << text;
        // A failed parse must leave nothing to find, even where an opening a tag was read before
        // the error.
        EXPECT_TRUE(doc.ElementsNamed("a").empty()) << text;
    }
    XmlDocument doc;
    EXPECT_FALSE(doc.Parse("<a><b></a>"));
    // The exact wording is pinned here, so changing how errors are reported means changing this
    // line.
    EXPECT_EQ(doc.ErrorText(), "Start-end tags mismatch");
}

TEST(XmlDocument, NeitherReadsExternalEntitiesNorExpandsDefinedOnes)
{
    XmlDocument doc;
    const std::string text = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y \"yyyyyyyy\">]>"
                             "<r><ad>&x;&y;</ad></r>";
    // Either refused, or parsed with nothing fetched or expanded.
    if (doc.Parse(text)) {
        const std::string inside = doc.ElementsNamed("ad").at(0).Text();
        // The text "root:" would betray the contents of the password file, and "yyyy" the expanded
        // value of y. The unexpanded reference has a single y, so it cannot trip the second check.
        EXPECT_EQ(inside.find("root:"), std::string::npos);
        EXPECT_EQ(inside.find("yyyy"), std::string::npos);
    }
}

// Parsing, searching, reading text and freeing a document nested far deeper
// than any call stack could recurse.
TEST(XmlDocument, DocumentsOfAnyDepthAreSafe)
{
    for (const int depth : {100000, 1000000}) {
        const auto start = std::chrono::steady_clock::now();
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<n>";
        text += "<ad><adstorelink>x</adstorelink></ad>";
        for (int i = 0; i < depth; ++i)
            text += "</n>";
        {
            // The inner block destroys the document before the next steps, so freeing the deep
            // tree happens inside the measured time.
            XmlDocument doc;
            ASSERT_TRUE(doc.Parse(text)) << doc.ErrorText();
            const auto ads = doc.ElementsNamed("ad");
            ASSERT_EQ(ads.size(), 1u);
            EXPECT_EQ(ads[0].FirstChild("adstorelink").Text(), "x");
            EXPECT_EQ(doc.Root().Text(), "x");
        }
        // Left open: never closed, and a DOCTYPE nested as deep.
        XmlDocument open;
        // Half the text still holds the opening tags in full. At depth 100000 the cut falls after
        // about 12,500 closing tags, leaving some 87,500 elements open.
        EXPECT_FALSE(open.Parse(text.substr(0, text.size() / 2)));
        XmlDocument doctype;
        std::string nested = "<!DOCTYPE a [";
        for (int i = 0; i < depth; ++i)
            nested += "<!ELEMENT ";
        // The result is ignored on purpose: accepting or refusing this are both fine, as long as
        // the call returns.
        doctype.Parse(nested + "]><a/>");
        // The time is printed for information and no check depends on it.
        std::printf("[ depth %d ] %.0f ms\n", depth,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

} // namespace
