/*
 * Checks how the manager turns two feeds into two ads: which entry it picks, what it logs when a
 * step fails, and what it does with duplicates and its own destruction. The tests serve feeds and
 * pictures, place a manager, step frames until the requests are done, then read the manager's
 * state, the log and the server's hit counts. The two feeds are independent, so many tests pair
 * the feed under test with a good one. Tests that need a clean log or another random seed call
 * Restart, which leaves the served answers in place.
 */
#include "CrossPromotionFixture.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

using game::CrossPromotionManager;

class CrossPromotionManagerTest : public CrossPromotionFixture {
protected:
    // The healthy partner for tests about the icon feed, so that a pop-up failure adds no log
    // lines or retries to what they look at.
    void ServeGoodPopUp()
    {
        ServePng("/popup.png", 8, 6);
        Serve("/popup.xml", Feed(Entry("market://details?id=popup", Url("/popup.png"))));
    }
};

TEST_F(CrossPromotionManagerTest, BothAdsBecomeReadyWithTheirPictureAndLink)
{
    ServePng("/icon.png", 5, 4);
    Serve("/icon.xml", Feed(Entry("market://details?id=icon", Url("/icon.png"))));
    ServeGoodPopUp();
    CrossPromotionManager& manager = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
    EXPECT_FALSE(manager.IsIconAdReady());
    EXPECT_FALSE(manager.IsPopUpAdReady());
    ASSERT_TRUE(RunUntil([&] { return manager.IsIconAdReady() && manager.IsPopUpAdReady(); }));

    EXPECT_EQ(manager.GetIconAdStoreLink(), "market://details?id=icon");
    ASSERT_TRUE(manager.GetIconAdImage());
    EXPECT_EQ(manager.GetIconAdImage()->Kind, engine::TextureKind::Pixels);
    EXPECT_EQ(manager.GetIconAdImage()->Width, 5);
    EXPECT_EQ(manager.GetIconAdImage()->Height, 4);
    EXPECT_EQ(manager.GetPopUpAdStoreLink(), "market://details?id=popup");
    ASSERT_TRUE(manager.GetPopUpAdImage());
    EXPECT_EQ(manager.GetPopUpAdImage()->Width, 8);

    // Fetched once: scene loads keep the manager and start nothing new.
    Rt().Scenes().LoadNow("Empty");
    // This scene creates another manager object. The first one must stay the instance, and the hit
    // counts of 1 below show that the newcomer fetched nothing.
    Rt().Scenes().LoadNow("Loading");
    // Gives a wrongly started download the time to reach the server before the hits are counted.
    Settle();
    EXPECT_EQ(CrossPromotionManager::Instance(), &manager);
    EXPECT_EQ(Server().Hits("/icon.xml"), 1);
    EXPECT_EQ(Server().Hits("/popup.png"), 1);
    EXPECT_TRUE(manager.IsIconAdReady());
}

// Entries are every "ad" element at any depth, names compared exactly; the
// link is kept exactly as the feed has it.
TEST_F(CrossPromotionManagerTest, TheOnlyEntryIsAlwaysChosenWhereverItSits)
{
    ServePng("/icon.png", 2, 2);
    const std::string link = "\n   market://details?id=nested \t\n";
    // The decoys come first: "Ad", "AD" and "ads" must not count as entries. The real one has an
    // attribute, an unrelated child and two store links, of which the first must win. Its link
    // keeps the surrounding spaces, tabs and line breaks.
    Serve("/icon.xml", "<root><Ad><adstorelink>upper</adstorelink><adimagelink>x</adimagelink></Ad>"
                       "<AD/><ads/><group><inner><ad attr='1'><other/>" "<adstorelink>" + link +
                           "</adstorelink><adstorelink>second</adstorelink><adimagelink>" + Url("/icon.png") +
                           "</adimagelink></ad></inner></group></root>");
    ServeGoodPopUp();
    // With one entry the random pick has a single valid result, so any seed that gave another
    // index would show up here as a missing or wrong link.
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        Restart(seed);
        CrossPromotionManager& manager = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
        ASSERT_TRUE(RunUntil([&] { return manager.IsIconAdReady(); }));
        EXPECT_EQ(manager.GetIconAdStoreLink(), link);
    }
}

// Three entries over many processes: each about a third. A pick that never
// reaches the last entry, or favours one, is far outside the bound.
TEST_F(CrossPromotionManagerTest, ThreeEntriesAreEachChosenAboutAThirdOfTheTime)
{
    // The pictures fail on purpose: the choice is made and kept before them.
    Serve("/icon.xml", Feed(Entry("a", Url("/none")) + Entry("b", Url("/none")) + Entry("c", Url("/none"))));
    Serve("/popup.xml", Feed(Entry("p", Url("/none"))));
    constexpr int Loads = 300;
    std::map<std::string, int> chosen;
    for (int i = 0; i < Loads; ++i) {
        // Each process gets its own seed, 1000 to 1299, so the picks vary within a run while the
        // seeds are the same in every run.
        Restart(static_cast<uint32_t>(1000 + i));
        CrossPromotionManager& manager = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
        // Waits for the link, not for readiness: the pictures answer 404, so the ad never becomes
        // ready.
        ASSERT_TRUE(RunUntil([&] { return !manager.GetIconAdStoreLink().empty(); }));
        ++chosen[manager.GetIconAdStoreLink()];
    }
    // An entry that was never picked has no key in the map, so the loop below would pass over it;
    // the size check catches that.
    ASSERT_EQ(chosen.size(), 3u);
    for (const auto& [link, count] : chosen) {
        // 100 expected, a standard deviation of about 8: 35 is more than four of them.
        EXPECT_NEAR(count, Loads / 3, 35) << link;
    }
}

// Each way a feed can fail leaves that ad hidden with its one log line, and
// the other feed goes on to be ready.
TEST_F(CrossPromotionManagerTest, AFailingFeedLogsWhyAndLeavesTheOtherAlone)
{
    // 30,000 tags of 3 bytes make 90,000 bytes, under the 262,144 byte limit, so this feed gets as
    // far as the parser. The 100,000 tags of the deeper one make 300,000 bytes and must be stopped
    // by the size limit instead.
    std::string deep;
    for (int i = 0; i < 30000; ++i)
        deep += "<n>";
    const std::string deepWithAd = deep + Entry("market://details?id=deep", Url("/good.png"));
    std::string deeper;
    for (int i = 0; i < 100000; ++i)
        deeper += "<n>";
    std::string manyAds = "<ads>";
    while (manyAds.size() < 1024 * 1024)
        manyAds += Entry("market://details?id=x", Url("/good.png"));
    const std::string jpeg = TestPictures::Jpeg16x12();

    ServePng("/good.png", 3, 3);
    Serve("/empty.xml", "");
    Serve("/missing.xml", Feed(Entry("market://x", Url("/good.png"))), 404);
    // The closing "ads" tag meets a still open "ad", which is the mismatch the parser reports.
    Serve("/broken.xml", "<ads><ad></ads>");
    Serve("/noads.xml", "<ads><Ad/><advert/></ads>");
    Serve("/nostore.xml", Feed("<ad><adimagelink>" + Url("/good.png") + "</adimagelink></ad>"));
    Serve("/noimage.xml", Feed("<ad><adstorelink>market://x</adstorelink></ad>"));
    Serve("/deep.xml", deepWithAd + "</n>"); // 30,000 deep and left unclosed
    Serve("/deeper.xml", deeper);
    Serve("/many.xml", manyAds + "</ads>");
    Serve("/text.xml", Feed(Entry("market://x", Url("/text.png"))));
    // The content type claims a picture but the bytes are HTML, so decoding has to go by the
    // bytes.
    Serve("/text.png", "<html>moved</html>", 200, "image/png");
    Serve("/huge.xml", Feed(Entry("market://x", Url("/huge.png"))));
    // Only a header, claiming 100,000 by 100,000 pixels. At 4 bytes a pixel that would be 40 GB,
    // so the size has to be refused before memory is set aside for it.
    Serve("/huge.png", TestPictures::PngHeaderOnly(100000, 100000), 200, "image/png");
    Serve("/cut.xml", Feed(Entry("market://x", Url("/cut.jpg"))));
    Serve("/cut.jpg", jpeg.substr(0, jpeg.size() / 2), 200, "image/jpeg");
    Serve("/gone.xml", Feed(Entry("market://x", Url("/gone.png"))));
    Serve("/gone.png", "", 410);
    Serve("/good.xml", Feed(Entry("market://details?id=good", Url("/good.png"))));

    struct Case {
        const char* Feed;
        const char* IconLine;   // the icon feed's log line; the pop-up's differs only where the message names it
        const char* PopUpLine;
    };
    const char* noAds = "Cross Promotion Icon Ad Xml File Found But No Ad Node Found";
    const char* noAdsPopUp = "Cross Promotion Full Screen Ad Xml File Found But No Ad Node Found";
    const std::vector<Case> cases{
        {"/empty.xml", "Xml Is Empty", "Xml Is Empty"},
        {"/missing.xml", "HTTP 404", "HTTP 404"},
        {"/broken.xml", "Start-end tags mismatch", "Start-end tags mismatch"},
        {"/noads.xml", noAds, noAdsPopUp},
        {"/nostore.xml", "Cross Promotion Icon Ad Node Has No adstorelink Node",
         "Cross Promotion Full Screen Ad Node Has No adstorelink Node"},
        {"/noimage.xml", "Cross Promotion Icon Ad Node Has No adimagelink Node",
         "Cross Promotion Full Screen Ad Node Has No adimagelink Node"},
        {"/deep.xml", "Start-end tags mismatch", "Start-end tags mismatch"},
        {"/deeper.xml", "response larger than 262144 bytes", "response larger than 262144 bytes"},
        {"/many.xml", "response larger than 262144 bytes", "response larger than 262144 bytes"},
        {"/text.xml", "Texture Not Found", "Texture Not Found"},
        {"/huge.xml", "Texture Not Found", "Texture Not Found"},
        {"/cut.xml", "Texture Not Found", "Texture Not Found"},
        {"/gone.xml", "HTTP 410", "HTTP 410"},
    };
    for (const Case& c : cases) {
        // Every case runs twice with the roles swapped, 26 processes in all, so both feeds are
        // held to the same failures and neither can spoil the other.
        for (const bool iconFails : {true, false}) {
            SCOPED_TRACE(std::string(c.Feed) + (iconFails ? " as the icon feed" : " as the pop-up feed"));
            // A new runtime brings an empty log, which is what lets the count of 1 below belong to
            // this case alone.
            Restart(3);
            // Hit counts outlive Restart, so only the difference from here on says what this case
            // fetched.
            const int goodPictures = Server().Hits("/good.png");
            const auto start = std::chrono::steady_clock::now();
            CrossPromotionManager& manager =
                iconFails ? PlaceManager(Url(c.Feed), Url("/good.xml")) : PlaceManager(Url("/good.xml"), Url(c.Feed));
            // The failing ad never becomes ready, so the wait is for the requests to run out.
            ASSERT_TRUE(Settle());
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::string line = iconFails ? c.IconLine : c.PopUpLine;
            EXPECT_EQ(Rt().Log().Count(line), 1) << testing::PrintToString(Rt().Log().Lines());
            EXPECT_EQ(manager.IsIconAdReady(), !iconFails);
            EXPECT_EQ(manager.IsPopUpAdReady(), iconFails);
            EXPECT_EQ(iconFails ? manager.GetPopUpAdStoreLink() : manager.GetIconAdStoreLink(),
                      "market://details?id=good");
            // Only the good feed's picture was asked for, except for a feed
            // whose own entry names that picture.
            const bool namesGoodPicture = std::string(c.Feed) == "/deep.xml" || std::string(c.Feed) == "/nostore.xml";
            // The 404 feed and the oversized one name the good picture too, yet stay under this
            // check: their bodies must be dropped before an entry is read from them, leaving the
            // one hit of the good feed.
            if (!namesGoodPicture) {
                EXPECT_EQ(Server().Hits("/good.png") - goodPictures, 1);
            }
            // The time is only printed; no expectation depends on it.
            std::printf("[ feed ] %-13s %-6s %5.2f s  %s\n", c.Feed, iconFails ? "icon" : "pop-up", seconds,
                        line.c_str());
        }
    }
}

// Opening and closing tags take 7 bytes a level, 210,000 in all, so with its entry the feed still
// fits the 262,144 byte limit. A search that recursed once per level would need 30,000 nested
// calls to reach the entry.
TEST_F(CrossPromotionManagerTest, AnEntryDeepInsideTheFeedIsFound)
{
    std::string open, close;
    for (int i = 0; i < 30000; ++i) {
        open += "<n>";
        close += "</n>";
    }
    ServePng("/icon.png", 2, 2);
    Serve("/icon.xml", open + Entry("market://details?id=deep", Url("/icon.png")) + close);
    ServeGoodPopUp();
    CrossPromotionManager& manager = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
    ASSERT_TRUE(RunUntil([&] { return manager.IsIconAdReady(); }));
    EXPECT_EQ(manager.GetIconAdStoreLink(), "market://details?id=deep");
}

TEST_F(CrossPromotionManagerTest, ABareInstanceFailsBothFeedsWithALineEach)
{
    // With no manager placed, Instance creates one itself. Its feed addresses were never set, so
    // each of the two feeds fails with its own line.
    CrossPromotionManager* manager = CrossPromotionManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner().Name, "CrossPromotionManager");
    EXPECT_EQ(CrossPromotionManager::Instance(), manager);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Rt().Log().Count("no address to download from"), 2);
    EXPECT_FALSE(manager->IsIconAdReady());
    EXPECT_FALSE(manager->IsPopUpAdReady());

    // Without an HTTP client at all, the same: one line per feed.
    Restart(1);
    Rt().Provide<platform::HttpClient>(nullptr);
    CrossPromotionManager* offline = CrossPromotionManager::Instance();
    // With no client there is no request to wait for, so a fixed ten frames stand in for Settle.
    Rt().RunFor(0.1, Dt);
    EXPECT_EQ(Rt().Log().Count("CrossPromotionManager: no HTTP client, no icon ad this session"), 1);
    EXPECT_EQ(Rt().Log().Count("CrossPromotionManager: no HTTP client, no pop-up ad this session"), 1);
    EXPECT_FALSE(offline->IsIconAdReady());
}

TEST_F(CrossPromotionManagerTest, ASecondManagerRemovesItselfAndFetchesNothing)
{
    ServePng("/icon.png", 2, 2);
    Serve("/icon.xml", Feed(Entry("market://details?id=icon", Url("/icon.png"))));
    ServeGoodPopUp();
    CrossPromotionManager& first = PlaceManager(Url("/icon.xml"), Url("/popup.xml"));
    // The first manager must be finished before the copy appears; then the single hit at the end
    // can only be its own.
    ASSERT_TRUE(Settle());
    Rt().CreateObject("Copy").AddComponent<CrossPromotionManager>().IconAdXmlFileLink = Url("/icon.xml");
    // The copy is not expected to be gone at once, only within these ten frames.
    Rt().RunFor(0.1, Dt);
    EXPECT_EQ(Rt().FindRoot("Copy"), nullptr);
    EXPECT_EQ(CrossPromotionManager::Instance(), &first);
    EXPECT_EQ(Server().Hits("/icon.xml"), 1);
}

// A download still running when the manager goes is cancelled and freed with it.
TEST_F(CrossPromotionManagerTest, DestroyingTheManagerCancelsItsDownloads)
{
    Hold("/slow.xml");
    // Both feeds use the held address, so two requests stay open at the same time. The address
    // answers with a trickle of spaces and never completes by itself.
    CrossPromotionManager& manager = PlaceManager(Url("/slow.xml"), Url("/slow.xml"));
    Rt().RunFor(0.1, Dt);
    EXPECT_EQ(Client().LiveRequestCount(), 2u);
    Rt().Destroy(manager.Owner());
    // Destruction is given one frame to take effect before the requests are counted.
    Rt().Frame(Dt);
    EXPECT_EQ(Client().LiveRequestCount(), 0u);
    // The transfers are counted after one more poll, so the test asks only that they end by then,
    // not in the same frame that frees the requests.
    Client().PollFrame();
    EXPECT_EQ(Client().RunningTransferCount(), 0);
}
