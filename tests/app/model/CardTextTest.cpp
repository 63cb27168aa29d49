// Card text as the master of the slide: the line parser, the bullets and fragments it
// derives (creating the slide on demand, announcing what changes), and the card's plain
// text with its slide, media, music and trigger lines.
#include "app/model/Card.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantle {
namespace {

using Element = Slide::Fragment::Element;

// Flattens an element to one line, so a whole expectation fits in a single string compare. No
// element gives "none", and whatever the five probes do not match ends up as "table", so a new
// element kind would be reported under that name until it gets its own line here.
QString describe(const std::optional<Element>& element)
{
    if (!element) return QStringLiteral("none");
    if (auto* e = element->get<Element::Image>()) return QStringLiteral("image[%1]").arg(e->filename);
    if (auto* e = element->get<Element::Title>()) return QStringLiteral("title%1[%2]").arg(e->level).arg(e->text);
    if (auto* e = element->get<Element::Bullet>()) return QStringLiteral("bullet[%1]").arg(e->text);
    if (auto* e = element->get<Element::Footnote>()) return QStringLiteral("footnote[%1]").arg(e->text);
    if (auto* e = element->get<Element::Quotation>())
        return QStringLiteral("quote[%1|%2]")
            .arg(e->quotation.text, e->quotation.attribution.value_or(QStringLiteral("<none>")));
    return QStringLiteral("table");
}

QStringList describeFragments(const Slide& slide)
{
    QStringList out;
    for (const auto& fragment : slide.fragments()) out.append(describe(fragment.element));
    return out;
}

TEST(CardText, LineParser)
{
    struct Case {
        const char16_t* line;
        const char16_t* element;
    };
    // The marker has to be the very first character, and the heading marker stops at three: "####
    // Four" is level 3 and keeps the fourth sign in its text. A trailing remark in parentheses is
    // dropped from a bullet, but stays when it is all the bullet has. A quotation needs text
    // before the tilde to get an attribution, and whatever follows a second tilde is lost.
    const Case cases[] = {
        {u"plain words", u"none"},
        {u"", u"none"},
        {u" # indented", u"none"},
        {u"# Title", u"title1[Title]"},
        {u"#Title", u"title1[Title]"},
        {u"# A # B", u"title1[A  B]"},                 // every marker inside goes too
        {u"## Sub", u"title2[Sub]"},
        {u"### Deep ## inner", u"title3[Deep ## inner]"},
        {u"#### Four", u"title3[# Four]"},
        {u"*Word", u"bullet[Word]"},
        {u"**Bold**", u"bullet[Bold]"},
        {u"*  Word", u"bullet[Word]"},
        {u"* a * b", u"bullet[a  b]"},
        {u"* ", u"bullet[]"},
        {u"*", u"bullet[]"},
        {u"* (remark)", u"bullet[(remark)]"},
        {u"* Point (aside)", u"bullet[Point]"},
        {u"> Text ~ Name", u"quote[Text | Name]"},
        {u"> Text only", u"quote[Text only|<none>]"},
        {u"> ~ Name", u"quote[ Name|<none>]"},
        {u"> A ~ B ~ C", u"quote[A | B ]"},
        {u"^ Source", u"footnote[Source]"},
        {u"! pic!ture.png", u"image[picture.png]"},
        {u"!pic.png", u"image[pic.png]"},
        {u"// note", u"none"},
        {u"| a | b |", u"none"},
        {u"#\tTabbed\u00a0", u"title1[Tabbed]"},     // tabs and no-break spaces trim
        {u"# Title\r", u"title1[Title\r]"},          // a carriage return stays
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        EXPECT_EQ(describe(Card::fragmentElement(line)), QString::fromUtf16(c.element)) << line.toStdString();
    }
}

// Bullet texts follow stricter rules than bullet fragments, so the same line can differ between
// the two tables. Here the marker is the star with its space: "*Word" yields nothing, "*  Word"
// keeps its second space, and "* a * b" loses both pairs and becomes "a b". In "* (remark)" the
// remark goes together with the space before it, which leaves a bare star.
TEST(CardText, BulletTexts)
{
    struct Case {
        const char* text;
        std::optional<QStringList> bullets;
    };
    const Case cases[] = {
        {"* one\n* two (aside)", QStringList{"one", "two"}},
        {"*Word", std::nullopt},                 // a bullet fragment, but no bullet text
        {"*  Word", QStringList{" Word"}},
        {"* a * b", QStringList{"a b"}},
        {"* ", QStringList{""}},
        {"*", std::nullopt},
        {"* (remark)", QStringList{"*"}},
        {" * indented", std::nullopt},
        {"* one\r\n* two", QStringList{"one\r", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Card card(QString::fromUtf8(c.text));
        // A text without a marked line, such as " * indented", creates no slide. That is right
        // only where no bullets are expected, and skipping the rest avoids reading through a null
        // pointer.
        if (!card.slide.get()) {
            EXPECT_FALSE(c.bullets);
            continue;
        }
        EXPECT_EQ(card.slide.get()->bullets(), c.bullets);
    }
}

TEST(CardText, FourLineTextMakesALeftSlideWithBulletsAndFragments)
{
    Card card(QStringLiteral("# Hello\n* First\n* Second (remark)\nplain"));
    // Has to be an ASSERT, since the next line dereferences the slide.
    ASSERT_NE(card.slide.get(), nullptr);
    const Slide& slide = *card.slide.get();
    EXPECT_EQ(slide.layout.get(), Slide::Layout::left);
    EXPECT_EQ(slide.bullets(), (QStringList{"First", "Second"}));
    EXPECT_EQ(describeFragments(slide), (QStringList{"title1[Hello]", "bullet[First]", "bullet[Second]"}));
    // The index is the place in the fragment list, counted from 0: the title is 0, "First" 1 and
    // "Second" 2. The unmarked last line takes no place.
    for (int i = 0; i < slide.fragments().size(); ++i) EXPECT_EQ(slide.fragments()[i].index, i);
}

TEST(CardText, TitleOnlyTextMakesASlideWithTheDefaultLayout)
{
    // The default layout is shared by the whole process. It is put back right after the card is
    // built and before the first ASSERT, which could leave the test early and carry the changed
    // default into other tests. The check further down still finds upperThird, so the slide took
    // the default when it was created and does not follow it later.
    const Slide::Layout before = Slide::defaultLayout();
    Slide::setDefaultLayout(Slide::Layout::upperThird);
    Card card(QStringLiteral("# Only"));
    Slide::setDefaultLayout(before);
    ASSERT_NE(card.slide.get(), nullptr);
    EXPECT_EQ(card.slide.get()->layout.get(), Slide::Layout::upperThird);
    EXPECT_FALSE(card.slide.get()->bullets());
    EXPECT_EQ(card.slide.get()->fragments().size(), 1);
}

TEST(CardText, UnmarkedTextMakesNoSlideAndEmptiesAnExistingOne)
{
    Card bare(QStringLiteral("just words\n\nmore"));
    EXPECT_EQ(bare.slide.get(), nullptr);

    Card card(QStringLiteral("# T\n* b"));
    // Kept to compare identity afterwards: the new text must empty this very slide, not swap it
    // for another or drop it.
    auto slide = card.slide.get();
    card.setText(QStringLiteral("nothing marked"));
    EXPECT_EQ(card.slide.get(), slide);   // the slide stays
    EXPECT_TRUE(slide->fragments().isEmpty());
    EXPECT_FALSE(slide->bullets());
}

TEST(CardText, RederivingTheSameTextRenewsFragmentIdsButAnnouncesNoBulletChange)
{
    Card card(QStringLiteral("* a\n* b"));
    Slide& slide = *card.slide.get();
    // Copied before the update, because the fragment that carries this id is about to be replaced.
    const QUuid firstId = slide.fragments()[0].id;
    const QStringList lines = card.text().split(u'\n');

    // The two derivation steps are called one at a time to tell their announcements apart. The
    // spy's counts are running totals: 0 after equal bullets, 1 after the fragments, 2 after a
    // bullet text that really differs.
    QSignalSpy slideAnnounced(&slide, &ObservableObject::willChange);
    card.updateBullets(lines);
    EXPECT_EQ(slideAnnounced.count(), 0);
    card.updateFragments(lines);
    EXPECT_EQ(slideAnnounced.count(), 1);   // fragments are always replaced
    EXPECT_NE(slide.fragments()[0].id, firstId);
    EXPECT_EQ(slide.bullets(), (QStringList{"a", "b"}));

    card.updateBullets({QStringLiteral("* c")});
    EXPECT_EQ(slideAnnounced.count(), 2);
    EXPECT_EQ(slide.bullets(), (QStringList{"c"}));
}

TEST(CardText, EveryTextChangeDerivesAgainAfterTheTextIsStored)
{
    // Starts unmarked and therefore without a slide, so the slide found at the end can only come
    // from setText.
    Card card(QStringLiteral("plain"));
    std::optional<QString> seen;
    card.sinkText(nullptr, [&](const QString& text) { seen = text; });
    card.setText(QStringLiteral("* new"));
    EXPECT_EQ(seen, QStringLiteral("* new"));
    ASSERT_NE(card.slide.get(), nullptr);
    EXPECT_EQ(card.slide.get()->bullets(), (QStringList{"new"}));
}

// Varies only what the media line's options show, namely loop, mute and volume; the file name and
// the rest stay fixed.
std::shared_ptr<MediaItem> item(bool loop, bool mute, float volume)
{
    auto media = std::make_shared<MediaItem>(QStringLiteral("clip.mov"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                             nullptr, loop, std::nullopt, mute, MediaTime::zero(),
                                             MediaItem::FollowAction::pause, volume, 1.0f, 1.0f);
    return media;
}

TEST(CardText, MarkdownText)
{
    Card plain(QStringLiteral("Words only"));
    EXPECT_EQ(plain.markdownText(), QStringLiteral("Words only"));

    Card titled(QStringLiteral("body"), std::make_shared<Slide>(QStringLiteral("Head"), QStringLiteral("pic.png"),
                                                                 Slide::Layout::lowerThird));
    // The slide's title is written as a second-level heading ahead of the body, and its image
    // follows the body with the layout as the quoted part.
    EXPECT_EQ(titled.markdownText(), QStringLiteral("## Head\nbody\n![](pic.png \"lower-third\")"));

    Card media(QStringLiteral("m"), std::make_shared<Slide>());
    media.slide.get()->mediaItem = item(false, false, 0.5f);
    // With loop and mute both off, four blanks remain in front of the volume. They belong to the
    // expected text, so trimming the options would fail here.
    EXPECT_EQ(media.markdownText(), QStringLiteral("m\n![](clip.mov \"    volume-50\")"));
    // 0.7f is slightly less than 0.7. Multiplied by 100 as a float it rounds to exactly 70,
    // whereas the same product in double stays just below and would truncate to 69.
    media.slide.get()->mediaItem = item(true, true, 0.7f);
    EXPECT_EQ(media.markdownText(), QStringLiteral("m\n![](clip.mov \"loop mute volume-70\")"));

    // A trigger list that is present but empty still writes the separator line; the first card,
    // which has no list, writes none. Triggers then follow in the order they were added, one per
    // line, without a line feed after the last.
    Card triggers(QStringLiteral("t"), nullptr, Card::TriggerList{});
    EXPECT_EQ(triggers.markdownText(), QStringLiteral("t\n---\n"));
    triggers.addTrigger(Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.com/a")))));
    triggers.addTrigger(Trigger(std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), QStringLiteral("⌘K"),
                                                                   QStringLiteral("com.example.app"))));
    triggers.addTrigger(Trigger(std::make_shared<VantleTrigger>(QUuid::createUuid(),
                                                                VantleTrigger::TriggerType::jumpToCard)));
    EXPECT_EQ(triggers.markdownText(),
              QStringLiteral("t\n---\nhttps://example.com/a\ncom.example.app: ⌘K\nJump To Doc"));
}

TEST(CardText, MusicLineNumbersTruncateAndNeverFail)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float volume;
        double fade;
        const char* expected;
    };
    // Each number is multiplied by 100 and cut off toward zero, with no cap at 100: a fade of 5.0
    // gives 500. A negative volume puts its own minus after the hyphen, hence "volume--25". NaN
    // counts as 0, and values beyond the 64-bit integer range are held to its nearest limit.
    const Case cases[] = {
        {0.5f, 0.3, "volume-50 fade-30"},
        {1.0f, 0.29, "volume-100 fade-28"},   // 0.29 × 100 lies just below 29
        {-0.25f, 5.0, "volume--25 fade-500"},
        {std::nanf(""), std::nan(""), "volume-0 fade-0"},
        {inf, -double(inf), "volume-9223372036854775807 fade--9223372036854775808"},
        {3e38f, 1e300, "volume-9223372036854775807 fade-9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The constructor takes the fade before the volume, while the written line has the volume
        // first.
        auto music = std::make_shared<MusicControl>(MusicControl::Action::fade, QStringLiteral("song.mp3"), c.fade,
                                                    c.volume);
        Card card(QStringLiteral("x"), nullptr, std::nullopt, std::nullopt, std::nullopt, music);
        EXPECT_EQ(card.markdownText(), QStringLiteral("x\n![](song.mp3 \"fade %1\")").arg(QString::fromUtf8(c.expected)));
    }

    // Music that names no file adds no line at all, so only the body is left.
    Card silent(QStringLiteral("x"), nullptr, std::nullopt, std::nullopt, std::nullopt,
                std::make_shared<MusicControl>(MusicControl::Action::stop, std::nullopt, std::nullopt, 1.f));
    EXPECT_EQ(silent.markdownText(), QStringLiteral("x"));

    Card loud(QStringLiteral("x"), std::make_shared<Slide>());
    // The volume of a media item is held to the same upper limit as that of music.
    loud.slide.get()->mediaItem = item(false, false, inf);
    EXPECT_EQ(loud.markdownText(), QStringLiteral("x\n![](clip.mov \"    volume-9223372036854775807\")"));
}

} // namespace
} // namespace vantle
