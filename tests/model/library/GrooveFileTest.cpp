/*
 * Checks how GrooveFile turns a groove into an XML file and back, with a temporary folder for each
 * test. The first tests build a groove in memory, write it, then look at the text, at the parsed
 * XML, or at the groove read back. Table-driven tests follow: each row holds a document and a
 * function that checks the groove read from it, and a loop writes the document to disk, reads it
 * and runs the check. The last tables hold out-of-range data, which must be read and corrected,
 * and broken or excessive documents, for which the read must return null. Size, nesting depth and
 * stack use are tested at their limits.
 */
#include "model/library/GrooveFile.h"

#include "model/GrooveExpectations.h"
#include "TestFiles.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Swingloom;

namespace
{
    /** A 12-by-3 groove in which every stored field differs from the defaults, with one block that
        lists its members and one that does not. */
    std::unique_ptr<GrooveTemplate> makeRichGroove()
    {
        // The division and the bar count come before the step values because they set the size: 12
        // steps by 3 bars gives the 36 steps that the loop below fills.
        auto g = std::make_unique<GrooveTemplate>();
        g->setTimingDivision (EighthTriplets);
        g->setNumBars (3);
        // The ampersand, angle brackets, quotes and line break all need escaping inside an XML
        // attribute, so the round trip fails if the writer or the reader mishandles one of them.
        g->setName ("Late <Hats> & \"Friends\"");
        g->setCategoryName ("Live");
        g->setDescription ("first line\nsecond line");

        for (int i = 0; i < 36; ++i)
        {
            // The values stay inside the ranges the record clamps to, so a difference after
            // reading is a storage error and not clamping: velocity runs from 0 to 35/36, timing
            // from -0.2 to 0.2 (step 0 gives (0 - 2) * 0.1), and duration from 0.1 to 0.8.
            g->setStepVelocity (i, (float) i / 36.0f);
            g->setStepTiming (i, (float) (i % 5 - 2) * 0.1f);
            g->setStepDuration (i, 0.1f + (float) i * 0.02f);
        }

        // Thirty of 36 steps, so that a lost activeSteps shows: a reader that left every step
        // active would give 36, and the reader's own default is 16.
        g->setActiveSteps (30);

        {
            // These three are set directly in the fields while the groove's lock is held. The
            // depth of 1.5 and the negative magnetism also show that the file carries such values
            // unchanged. The inner scope releases the lock before the blocks are added.
            const auto sl = g->lock();
            GrooveTemplateFields::swingAmount (*g) = 0.25f;
            GrooveTemplateFields::velocityDepth (*g) = 1.5f;
            GrooveTemplateFields::beatMagnetism (*g) = -0.75f;
        }

        // The members 0, 2 and 5 leave gaps in the span 0 to 5, so a reader that filled in the
        // span instead of using the list would give a different result.
        auto listed = makeBlock (0, 5, 1001);
        listed.stepIndices = { 0, 2, 5 };
        listed.subdivisions = 7;
        listed.tension = -0.5f;
        listed.rotation = 0.25f;
        listed.velocity = 0.9f;
        listed.gate = 55.0f;
        listed.fade = -30.0f;
        listed.envelopeType = GroupedBlock::SCurve;
        listed.gridOffset = 0.125f;
        g->addGroupedBlock (listed);

        // This block leaves stepIndices empty. Its span starts after the first block's, since the
        // reader drops overlapping blocks, and its 100 subdivisions stay below the 128 that a
        // Power block may hold.
        auto spanned = makeBlock (12, 17, 1002);
        spanned.subdivisions = 100;
        spanned.envelopeType = GroupedBlock::Power;
        g->addGroupedBlock (spanned);

        return g;
    }

    /** What reading back a written groove gives: everything the file stores, and the defaults
        (after the reader's resizing) for what it does not. */
    std::unique_ptr<GrooveTemplate> expectedAfterReading (const GrooveTemplate& written)
    {
        // Starts from a copy, so that every field not overwritten below is expected to survive the
        // file exactly. A new field that the file does not store needs a line here as well.
        auto expected = written.clone();
        const auto total = (size_t) expected->getTotalSteps();
        // The division is not stored, so it comes back as sixteenths even for a groove of 12 steps
        // a bar. The per-step lists are sized from the real total, 36 for the rich groove, because
        // the reader resizes them to match.
        GrooveTemplateFields::timingDivision (*expected) = SixteenthNotes;
        GrooveTemplateFields::stepMutes (*expected).assign (total, false);
        GrooveTemplateFields::unmodulatedTimings (*expected).assign (total, 0.0f);
        GrooveTemplateFields::unmodulatedVelocities (*expected).assign (total, 0.8f);
        GrooveTemplateFields::velocityPatternID (*expected) = {};

        // A block without members is written without a Steps element, and the reader then lists
        // its whole span: the block from 12 to 17 comes back with six indices. A block that has
        // members is left as it is.
        for (auto& block : GrooveTemplateFields::groupedBlocks (*expected))
            if (block.stepIndices.empty())
                for (int s = block.startStep; s <= block.endStep; ++s)
                    block.stepIndices.push_back (s);

        return expected;
    }

    // googletest builds a new fixture for each test, so files from one test cannot be seen by
    // another. Within a test, the same file name means the same file.
    class GrooveFileTest : public ::testing::Test
    {
    protected:
        ScopedTempFolder temp;

        // Replaces whatever an earlier call left under the same name. The check is an EXPECT
        // because googletest's ASSERT macros can't be used in a function that returns a value.
        juce::File writeText (const juce::String& text, const juce::String& fileName = "test.groove")
        {
            const auto file = temp.getChildFile (fileName);
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        // Writes the bytes as they are, with the length taken from the string, so invalid UTF-8
        // and zero bytes reach the disk unchanged, which a juce::String would not guarantee.
        juce::File writeBytes (const std::string& bytes, const juce::String& fileName)
        {
            const auto file = temp.getChildFile (fileName);
            EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
            return file;
        }

        // Always goes through test.groove, so each call overwrites the document before it. The two
        // fallback texts are what the tables below expect when a document has no name or category.
        std::unique_ptr<GrooveTemplate> readText (const juce::String& text)
        {
            return GrooveFile::read (writeText (text), "Fallback", "Fallback Category");
        }
    };

    // Keeps the order in which the attributes stand in the document, so comparing the result with
    // a list checks the order as well as the set of names.
    juce::StringArray attributeNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));

        return names;
    }
}

//==============================================================================
TEST_F (GrooveFileTest, FactoryGrooveRoundTripsEveryStoredField)
{
    const auto groove = makeRichGroove();
    const auto file = temp.getChildFile ("Factory/Live/Rich.groove");

    // The fallbacks passed to the reader differ from the groove's own name and category, so losing
    // either attribute would show up in the comparison.
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (*groove, file));
    const auto read = GrooveFile::read (file, "Fallback", "Fallback Category");

    ASSERT_NE (read, nullptr);
    expectSameContent (*read, *expectedAfterReading (*groove));
}

// The groove brings its own name, the category Live and 30 active steps. None of these may reach
// the file: the caller's name and category replace the first two, and activeSteps becomes the full
// 12 * 3 = 36.
TEST_F (GrooveFileTest, UserSaveTakesNameAndCategoryFromTheCallerAndActivatesEveryStep)
{
    const auto groove = makeRichGroove();
    const auto file = temp.getChildFile ("User/User Creations/My_Groove_1.groove");

    // The name holds a slash and the file name an underscore, which shows that the name is stored
    // in the document and not derived from the path.
    ASSERT_TRUE (GrooveFile::writeUserGroove (*groove, "My Groove/1", "User Creations", file));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    // The author attribute comes last and marks a user save. The factory layout checked in the
    // next test has the same attributes without it.
    EXPECT_EQ (attributeNames (*root), juce::StringArray ({ "version", "name", "category", "description", "author" }));
    EXPECT_EQ (root->getStringAttribute ("name"), "My Groove/1");
    EXPECT_EQ (root->getStringAttribute ("category"), "User Creations");
    EXPECT_EQ (root->getStringAttribute ("author"), "User");
    EXPECT_EQ (root->getChildByName ("Parameters")->getIntAttribute ("activeSteps"), 36);

    const auto read = GrooveFile::read (file, "Fallback", "Fallback Category");
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getName(), "My Groove/1");
    EXPECT_EQ (read->getActiveSteps(), 36);
}

// Pins the layout down to line endings and digits. A change in the writer that still reads back
// correctly fails here if it alters the text.
TEST_F (GrooveFileTest, DocumentHasTheFixedLayoutAndNumberFormat)
{
    GrooveTemplate groove;
    groove.setName ("Plain");
    const auto file = temp.getChildFile ("Plain.groove");
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (groove, file));

    const auto text = file.loadFileAsString();
    // The header ends in CRLF and is followed by an empty line, and the root's version and name
    // come first.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GroovePreset version=\"2.0\" name=\"Plain\""));
    EXPECT_TRUE (text.endsWith ("</GroovePreset>\r\n"));
    // The float nearest to 0.8 is widened to double before printing, so its exact digits appear
    // instead of 0.8. Values such as 0 and 0.5 are exact in binary and print short, always with a
    // decimal point.
    EXPECT_TRUE (text.contains ("velocity=\"0.800000011920929\""));
    EXPECT_TRUE (text.contains ("timing=\"0.0\""));
    EXPECT_TRUE (text.contains ("duration=\"0.5\""));
    // A groove without blocks gets no GroupedBlocks element at all, which is why the root has just
    // two children below.
    EXPECT_FALSE (text.contains ("GroupedBlocks"));
    EXPECT_FALSE (text.contains ("author"));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (attributeNames (*root), juce::StringArray ({ "version", "name", "category", "description" }));
    EXPECT_EQ (root->getStringAttribute ("category"), "Basic Patterns");
    ASSERT_EQ (root->getNumChildElements(), 2);

    const auto& timing = *root->getChildElement (0);
    EXPECT_EQ (timing.getTagName(), "Timing");
    EXPECT_EQ (attributeNames (timing), juce::StringArray ({ "numSteps", "numBars", "totalSteps" }));
    EXPECT_EQ (timing.getIntAttribute ("totalSteps"), 64);
    ASSERT_EQ (timing.getNumChildElements(), 64);

    // Position and index agree for all 64 steps, so the steps are written in ascending order with
    // none left out, including those that hold default values.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (timing.getChildElement (i)->getIntAttribute ("index"), i);

    EXPECT_EQ (attributeNames (*timing.getChildElement (0)), juce::StringArray ({ "index", "timing", "velocity", "duration" }));

    const auto& parameters = *root->getChildElement (1);
    EXPECT_EQ (parameters.getTagName(), "Parameters");
    EXPECT_EQ (attributeNames (parameters), juce::StringArray ({ "swingAmount", "velocityDepth", "beatMagnetism", "activeSteps" }));
}

TEST_F (GrooveFileTest, GroupedBlocksAreWrittenInOrderWithMembersOnlyWhenListed)
{
    GrooveTemplate groove;
    auto listed = makeBlock (0, 3, 1);
    // Listed out of order on purpose: the file must hold 3 and then 0, as the block does, and not
    // a sorted list.
    listed.stepIndices = { 3, 0 };
    listed.velocity = 0.85f;
    groove.addGroupedBlock (listed);
    groove.addGroupedBlock (makeBlock (8, 11, 2));

    const auto file = temp.getChildFile ("Blocks.groove");
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (groove, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("gate=\"100.0\""));
    EXPECT_TRUE (text.contains ("velocity=\"0.8500000238418579\""));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    const auto* blocks = root->getChildByName ("GroupedBlocks");
    ASSERT_NE (blocks, nullptr);
    ASSERT_EQ (blocks->getNumChildElements(), 2);

    const auto& first = *blocks->getChildElement (0);
    EXPECT_EQ (attributeNames (first), juce::StringArray ({ "id", "startStep", "endStep", "subdivisions", "tension", "rotation",
                                                            "velocity", "gate", "fade", "envelopeType", "gridOffset" }));
    ASSERT_EQ (first.getNumChildElements(), 1);
    const auto& members = *first.getChildElement (0);
    EXPECT_EQ (members.getTagName(), "Steps");
    ASSERT_EQ (members.getNumChildElements(), 2);
    EXPECT_EQ (members.getChildElement (0)->getIntAttribute ("index"), 3);
    EXPECT_EQ (members.getChildElement (1)->getIntAttribute ("index"), 0);

    // The second block was made without members, so its Group has no Steps child. The reader takes
    // that absence to mean the whole span, here 8 to 11.
    EXPECT_EQ (blocks->getChildElement (1)->getIntAttribute ("id"), 2);
    EXPECT_EQ (blocks->getChildElement (1)->getNumChildElements(), 0);
}

// None of the folders a, b and c exists before the first write. The second write must replace the
// text completely, and the count of one shows that no temporary or backup file stays beside it.
TEST_F (GrooveFileTest, WritingCreatesTheFolderAndReplacesAnOldFile)
{
    GrooveTemplate groove;
    const auto file = temp.getChildFile ("a/b/c/Twice.groove");

    groove.setDescription ("first");
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (groove, file));
    groove.setDescription ("second");
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (groove, file));

    EXPECT_EQ (GrooveFile::read (file, {}, {})->getDescription(), "second");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// The file stores the number of steps and bars but not the division. The size therefore survives
// as 12 steps a bar while the division falls back to sixteenths.
TEST_F (GrooveFileTest, ATripletGrooveReadsBackInSixteenthDivisionWithItsOwnSize)
{
    GrooveTemplate groove;
    groove.setTimingDivision (EighthTriplets);
    const auto file = temp.getChildFile ("Triplet.groove");
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (groove, file));

    const auto read = GrooveFile::read (file, {}, {});
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getNumSteps(), 12);
    EXPECT_EQ (read->getTimingDivision(), SixteenthNotes);
}

//==============================================================================
// The reader's own defaults and rules.

namespace
{
    // One row of a table: the label shown when it fails, the document, and the check on the groove
    // read from it. The loops call the check after making sure that the reader returned a groove,
    // so it can take a reference.
    struct ReadCase
    {
        const char* what;
        const char* document;
        std::function<void (const GrooveTemplate&)> check;
    };

    // Each row stands alone, read from its own document with the fallbacks that readText passes.
    // Two sources of defaults meet here: what a new groove holds when an element is absent, and
    // what the reader assumes when the element is there but lacks an attribute.
    const ReadCase readCases[] = {
        { "root attributes missing: the fallbacks; a present but empty name becomes Untitled",
          R"(<GroovePreset/>)",
          [] (const GrooveTemplate& g)
          {
              EXPECT_EQ (g.getName(), "Fallback");
              EXPECT_EQ (g.getCategoryName(), "Fallback Category");
              EXPECT_EQ (g.getDescription(), "");
              EXPECT_EQ (g.getTotalSteps(), 64);
              // With no Timing element the groove keeps its own default duration of 0.5.
              EXPECT_EQ (g.getStepDuration (0), 0.5f);
          } },
        { "empty name and category attributes",
          R"(<GroovePreset name="" category=""/>)",
          [] (const GrooveTemplate& g)
          {
              // An attribute that is present but empty does not use the caller's fallback: the
              // name becomes Untitled and the category User Creations.
              EXPECT_EQ (g.getName(), "Untitled");
              EXPECT_EQ (g.getCategoryName(), "User Creations");
          } },
        { "Timing without numBars gives one bar; a Step without values takes the reader's defaults",
          R"(<GroovePreset><Timing numSteps="16"><Step index="2"/></Timing></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              EXPECT_EQ (g.getNumSteps(), 16);
              EXPECT_EQ (g.getNumBars(), 1);
              // Step 2 is named in the file without a duration and takes the reader's 1.0, while
              // step 1 is not mentioned and keeps the groove's 0.5. The two defaults differ and
              // must not be merged.
              EXPECT_EQ (g.getStepDuration (2), 1.0f);
              EXPECT_EQ (g.getStepDuration (1), 0.5f);
              EXPECT_EQ (g.getStepVelocity (2), 0.8f);
              EXPECT_EQ (g.getStepTiming (2), 0.0f);
          } },
        { "Timing without attributes gives 16 by 1",
          R"(<GroovePreset><Timing/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_EQ (g.getTotalSteps(), 16); } },
        { "Parameters with only activeSteps",
          R"(<GroovePreset><Parameters activeSteps="20"/></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              EXPECT_EQ (g.getSwingAmount(), 0.5f);
              EXPECT_EQ (g.getVelocityDepth(), 0.7f);
              EXPECT_EQ (g.getBeatMagnetism(), 0.5f);
              EXPECT_EQ (g.getActiveSteps(), 20);
          } },
        { "Parameters without activeSteps gives 16",
          R"(<GroovePreset><Parameters/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_EQ (g.getActiveSteps(), 16); } },
        { "activeSteps 0 gives 1",
          R"(<GroovePreset><Parameters activeSteps="0"/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_EQ (g.getActiveSteps(), 1); } },
        { "activeSteps 500 gives every step",
          R"(<GroovePreset><Parameters activeSteps="500"/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_EQ (g.getActiveSteps(), 64); } },
        { "swing is clamped to 0..1, depth and magnetism are stored as read",
          R"(<GroovePreset><Parameters swingAmount="-3" velocityDepth="1.9" beatMagnetism="-0.9"/></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // The swing of -3 is raised to 0. The depth and magnetism have no such limit in the
              // reader, so 1.9 and -0.9 pass through.
              EXPECT_EQ (g.getSwingAmount(), 0.0f);
              EXPECT_EQ (g.getVelocityDepth(), 1.9f);
              EXPECT_EQ (g.getBeatMagnetism(), -0.9f);
          } },
        { "without Parameters every step stays active",
          R"(<GroovePreset><Timing numSteps="8" numBars="2"/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_EQ (g.getActiveSteps(), 16); } },
        { "indices outside the file's grid change nothing",
          R"(<GroovePreset><Timing numSteps="16" numBars="4">
               <Step index="64" velocity="0.1"/><Step index="-1" velocity="0.1"/><Step velocity="0.1"/>
             </Timing></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // The three steps name index 64, one past the last of 0 to 63, index -1, and no
              // index at all. The last must not be taken as index 0, or step 0 would read 0.1.
              for (int i = 0; i < 64; ++i)
                  EXPECT_EQ (g.getStepVelocity (i), 0.8f) << i;
          } },
        { "an over-large grid is clamped and its extra indices change nothing",
          R"(<GroovePreset><Timing numSteps="300" numBars="1"><Step index="255" velocity="0.25"/><Step index="299" velocity="0.5"/></Timing></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // The 300 steps asked for are cut to 256. Index 255 is the last that still fits,
              // while 299 lies inside the file's own grid but outside the groove and must be
              // ignored, neither wrapped nor written.
              EXPECT_EQ (g.getNumSteps(), 256);
              EXPECT_EQ (g.getTotalSteps(), 256);
              EXPECT_EQ (g.getStepVelocities().size(), 256u);
              EXPECT_EQ (g.getStepVelocity (255), 0.25f);
          } },
        { "step values are clamped by the record",
          R"(<GroovePreset><Timing numSteps="4" numBars="1"><Step index="1" timing="-0.9" velocity="1.7" duration="0.01"/></Timing></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              EXPECT_EQ (g.getStepTiming (1), -0.5f);
              EXPECT_EQ (g.getStepVelocity (1), 1.0f);
              EXPECT_EQ (g.getStepDuration (1), 0.1f);
          } },
        { "child tags match in any letter case, attribute names do not",
          R"(<GroovePreset><timing NUMSTEPS="8" numBars="2"><STEP index="0" velocity="0.5" Timing="0.3"/></timing></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // NUMSTEPS does not match numSteps, so the step count is the default 16 and not 8,
              // and Timing on the step is ignored, leaving 0. The lower-case timing tag and the
              // upper-case STEP tag are both accepted.
              EXPECT_EQ (g.getNumSteps(), 16);
              EXPECT_EQ (g.getNumBars(), 2);
              EXPECT_EQ (g.getStepVelocity (0), 0.5f);
              EXPECT_EQ (g.getStepTiming (0), 0.0f);
          } },
        { "only the first Timing counts",
          R"(<GroovePreset><Timing numSteps="8" numBars="1"/><Timing numSteps="4" numBars="3"/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_EQ (g.getTotalSteps(), 8); } },
        { "integers read as atoi reads them",
          R"(<GroovePreset><Timing numSteps=" +12abc" numBars="2.9"/><Parameters activeSteps="x"/></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // Leading space and a plus sign are skipped and reading stops at the first character
              // that is not a digit, so " +12abc" gives 12 and "2.9" gives 2. The text "x" gives
              // 0, which is then raised to the minimum of one active step.
              EXPECT_EQ (g.getNumSteps(), 12);
              EXPECT_EQ (g.getNumBars(), 2);
              EXPECT_EQ (g.getActiveSteps(), 1);
          } },
        { "a Group without Steps covers its span; with Steps it keeps their order and drops negatives",
          R"(<GroovePreset><Timing numSteps="16" numBars="1"/><GroupedBlocks>
               <Group id="7" startStep="8" endStep="11"/>
               <Group id="8" startStep="0" endStep="3"><Steps><Step index="3"/><Step index="-2"/><Step/><Step index="1"/></Steps></Group>
             </GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // A failed ASSERT returns from this lambda alone. It keeps the indexing below from
              // running on a short list, and the loop goes on to the next row.
              ASSERT_EQ (g.getGroupedBlocks().size(), 2u);
              EXPECT_EQ (g.getGroupedBlocks()[0].id, 7);
              EXPECT_EQ (g.getGroupedBlocks()[0].stepIndices, (std::vector<int> { 8, 9, 10, 11 }));
              // Of the indices 3, -2, missing and 1, the second is negative and the third counts
              // as unusable and not as step 0, which leaves 3 and 1 in file order.
              EXPECT_EQ (g.getGroupedBlocks()[1].stepIndices, (std::vector<int> { 3, 1 }));
          } },
        { "a Group whose Steps list no usable step covers its span, as it reads once written back",
          R"(<GroovePreset><Timing numSteps="16" numBars="1"/><GroupedBlocks>
               <Group id="1" startStep="0" endStep="1"><Steps/></Group>
               <Group id="2" startStep="4" endStep="5"><Steps><Step index="-1"/><Step/><Step index="16"/><Note index="4"/></Steps></Group>
             </GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              ASSERT_EQ (g.getGroupedBlocks().size(), 2u);
              EXPECT_EQ (g.getGroupedBlocks()[0].stepIndices, (std::vector<int> { 0, 1 }));
              // Nothing in the second list can be used: -1 is negative, one Step has no index, 16
              // is past the last step 15, and Note is another tag. An empty result is treated like
              // a Group without Steps, so the span 4 to 5 is listed.
              EXPECT_EQ (g.getGroupedBlocks()[1].stepIndices, (std::vector<int> { 4, 5 }));
          } },
        { "a Group takes the reader's block defaults",
          R"(<GroovePreset><GroupedBlocks><Group id="3"/></GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              ASSERT_EQ (g.getGroupedBlocks().size(), 1u);
              const auto& b = g.getGroupedBlocks()[0];
              EXPECT_EQ (b.startStep, 0);
              EXPECT_EQ (b.endStep, 0);
              EXPECT_EQ (b.subdivisions, 8);
              EXPECT_EQ (b.velocity, 0.7f);
              EXPECT_EQ (b.gate, 100.0f);
              EXPECT_EQ (b.envelopeType, 0);
              EXPECT_EQ (b.stepIndices, (std::vector<int> { 0 }));
          } },
        { "overlapping Groups keep only the first",
          R"(<GroovePreset><GroupedBlocks><Group id="1" startStep="4" endStep="7"/><Group id="2" startStep="7" endStep="10"/><group id="3" startStep="0" endStep="3"/></GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // Group 2 shares step 7 with group 1, which came earlier, so it is dropped. Group 3
              // starts before group 1 but stays behind it, which shows that blocks keep their file
              // order and are not sorted by position. Its lower-case tag is accepted too.
              ASSERT_EQ (g.getGroupedBlocks().size(), 2u);
              EXPECT_EQ (g.getGroupedBlocks()[0].id, 1);
              EXPECT_EQ (g.getGroupedBlocks()[1].id, 3);
          } },
        { "an empty GroupedBlocks element leaves no blocks",
          R"(<GroovePreset><GroupedBlocks/></GroovePreset>)",
          [] (const GrooveTemplate& g) { EXPECT_TRUE (g.getGroupedBlocks().empty()); } },
    };
}

TEST_F (GrooveFileTest, ReaderAppliesItsDefaultsAndRules)
{
    for (const auto& c : readCases)
    {
        SCOPED_TRACE (c.what);
        // A refused document ends the test at the next line, because a null groove can't be passed
        // to a check.
        const auto groove = readText (c.document);
        ASSERT_NE (groove, nullptr);
        c.check (*groove);
    }
}

// Whatever a file held, the groove read from it writes one file, and that file reads back to
// itself: a groove saved again never drifts.
TEST_F (GrooveFileTest, AGrooveReadWritesTheSameFileEverySaveAfter)
{
    const struct
    {
        const char* what;
        // A std::string and not a juce::String, since one document holds bytes that are not valid
        // UTF-8.
        std::string bytes;
    } cases[] = {
        { "a Group with an empty Steps list", R"(<GroovePreset><GroupedBlocks><Group id="7" startStep="0" endStep="0"><Steps/></Group></GroupedBlocks></GroovePreset>)" },
        { "a Group whose Steps hold only unusable steps", R"(<GroovePreset><Timing numSteps="4" numBars="1"/><GroupedBlocks><Group id="7" startStep="1" endStep="2"><Steps><Step index="9"/><Step/></Steps></Group></GroupedBlocks></GroovePreset>)" },
        // What a fuzzer found: JUCE's parser closes any element with any closing tag, so the
        // broken text below reads as a Group holding an empty Steps element.
        { "broken markup that leaves a Group an empty Steps list",
          std::string ("<?xs8\"?>\r\n\r\n<GroovePreset v=\"\"> acti <GroupedBlocks>\xfe\xff\xff\xff  <Group idp=\"7\" idOffet=\"0.0\">\r\n"
                       "   <Steps>\r4s>\r\n</Pres>GroupedBlock</Pres>\r\ncks>\r\n</Pres>GroupedBlck</Pres>\r\n") },
        { "a whole groove", R"(<GroovePreset name="x"><Timing numSteps="8" numBars="2"><Step index="3" timing="0.25" velocity="0.5" duration="0.2"/></Timing><Parameters swingAmount="0.3" activeSteps="12"/><GroupedBlocks><Group id="4" startStep="8" endStep="11"><Steps><Step index="11"/><Step index="9"/></Steps></Group></GroupedBlocks></GroovePreset>)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto groove = GrooveFile::read (writeBytes (c.bytes, "found.groove"), "Fallback", "Fuzzed");
        ASSERT_NE (groove, nullptr);

        // The two saves are compared with each other and not with the source document, whose
        // layout need not be the writer's. The first save settles whatever the reader repaired,
        // and the second must then match it character for character.
        const auto first = temp.getChildFile ("first.groove");
        ASSERT_TRUE (GrooveFile::writeFactoryGroove (*groove, first));
        const auto reread = GrooveFile::read (first, "Fallback", "Fuzzed");
        ASSERT_NE (reread, nullptr);

        const auto second = temp.getChildFile ("second.groove");
        ASSERT_TRUE (GrooveFile::writeFactoryGroove (*reread, second));
        EXPECT_EQ (first.loadFileAsString(), second.loadFileAsString());
    }
}

TEST_F (GrooveFileTest, AGroupWithoutIdGetsAClockIdPerReading)
{
    const auto file = writeText (R"(<GroovePreset><GroupedBlocks><Group startStep="0" endStep="3"/></GroupedBlocks></GroovePreset>)");

    const auto first = GrooveFile::read (file, {}, {});
    // An id made from the clock can repeat when two readings fall on the same tick, so the pause
    // lets the clock move on between them.
    juce::Thread::sleep (5);
    const auto second = GrooveFile::read (file, {}, {});

    ASSERT_EQ (first->getGroupedBlocks().size(), 1u);
    ASSERT_EQ (second->getGroupedBlocks().size(), 1u);
    EXPECT_NE (first->getGroupedBlocks()[0].id, second->getGroupedBlocks()[0].id);
}

//==============================================================================
// Files from elsewhere: out-of-range data is brought into range, hostile documents are refused.

namespace
{
    // These documents must be read and not refused: a bad value costs that value, or at most its
    // block or step, and the rest of the groove stays. The rows use the same fallbacks as the
    // table above.
    const ReadCase clampCases[] = {
        { "block fields are clamped as the editing engine clamps them",
          R"(<GroovePreset><GroupedBlocks>
               <Group id="1" startStep="0" endStep="3" subdivisions="9999" tension="-7" rotation="2.5" velocity="3" gate="1" fade="-500" envelopeType="-2" gridOffset="0.9"/>
               <Group id="2" startStep="4" endStep="7" subdivisions="-3" tension="7" rotation="-2.5" velocity="-1" gate="400" fade="500" envelopeType="12" gridOffset="-0.9"/>
             </GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              ASSERT_EQ (g.getGroupedBlocks().size(), 2u);
              const auto& a = g.getGroupedBlocks()[0];
              // Group 1 pushes each field past one end of its range and group 2 past the other, so
              // together they pin both limits: subdivisions 9999 becomes 256 and -3 becomes 1,
              // gate 1 becomes 10 and 400 becomes 100.
              EXPECT_EQ (a.subdivisions, 256);
              EXPECT_EQ (a.tension, -1.0f);
              EXPECT_EQ (a.rotation, 1.0f);
              EXPECT_EQ (a.velocity, 1.0f);
              EXPECT_EQ (a.gate, 10.0f);
              EXPECT_EQ (a.fade, -100.0f);
              EXPECT_EQ (a.envelopeType, GroupedBlock::Linear);
              EXPECT_EQ (a.gridOffset, 0.5f);

              const auto& b = g.getGroupedBlocks()[1];
              EXPECT_EQ (b.subdivisions, 1);
              EXPECT_EQ (b.tension, 1.0f);
              EXPECT_EQ (b.rotation, -1.0f);
              EXPECT_EQ (b.velocity, 0.0f);
              EXPECT_EQ (b.gate, 100.0f);
              EXPECT_EQ (b.fade, 100.0f);
              EXPECT_EQ (b.envelopeType, GroupedBlock::Power);
              EXPECT_EQ (b.gridOffset, -0.5f);
          } },
        // The framework's own conversion overflows a signed integer reading such exponents.
        { "numbers with exponents beyond any integer read as infinite or zero",
          R"(<GroovePreset><Timing numSteps="4" numBars="1"><Step index="0" timing="-1e99999999999999999999" velocity="1e9999999999"/>
               <Step index="1" timing="1e-9999999999" velocity="5e-2147483649"/></Timing>
             <Parameters swingAmount="1e9999999999" velocityDepth="-1e9999999999" beatMagnetism="1e-9999999999"/></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // An exponent this large reads as infinity, which is replaced by the default and not
              // clamped. Clamping would have given -0.5 for this timing and 1.0 for the velocity
              // below.
              EXPECT_EQ (g.getStepTiming (0), 0.0f);
              EXPECT_EQ (g.getStepVelocity (0), 0.8f);
              EXPECT_EQ (g.getStepTiming (1), 0.0f);
              // A huge negative exponent reads as a true zero, which is a valid value, so the
              // velocity is 0 and not the default 0.8. The same holds for the magnetism.
              EXPECT_EQ (g.getStepVelocity (1), 0.0f);
              EXPECT_EQ (g.getSwingAmount(), 0.5f);
              EXPECT_EQ (g.getVelocityDepth(), 0.7f);
              EXPECT_EQ (g.getBeatMagnetism(), 0.0f);
          } },
        { "a Power block holds at most 128 hits",
          R"(<GroovePreset><GroupedBlocks><Group id="1" subdivisions="200" envelopeType="4"/></GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              ASSERT_EQ (g.getGroupedBlocks().size(), 1u);
              // The 200 asked for would pass the general limit of 256, so this result comes from
              // the lower limit for Power blocks.
              EXPECT_EQ (g.getGroupedBlocks()[0].subdivisions, 128);
          } },
        { "blocks outside the groove or reversed are dropped, whatever their size",
          R"(<GroovePreset><Timing numSteps="16" numBars="1"/><GroupedBlocks>
               <Group id="1" startStep="8" endStep="7"/>
               <Group id="2" startStep="-1" endStep="3"/>
               <Group id="3" startStep="12" endStep="16"/>
               <Group id="4" startStep="0" endStep="2147483647"/>
               <Group id="5" startStep="-2147483648" endStep="2147483647"/>
               <Group id="6" startStep="99999999999999999999" endStep="99999999999999999999"/>
               <Group id="7" startStep="12" endStep="15"/>
             </GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // Block 7 covers steps 12 to 15, which groups 3, 4 and 5 also claim. It survives
              // only if those are rejected before the overlap check. The range must also be
              // checked before a span is turned into a list of steps, or group 4 would list about
              // two billion indices.
              ASSERT_EQ (g.getGroupedBlocks().size(), 1u);
              EXPECT_EQ (g.getGroupedBlocks()[0].id, 7);
          } },
        { "member steps outside the groove are dropped",
          R"(<GroovePreset><Timing numSteps="16" numBars="1"/><GroupedBlocks>
               <Group id="1" startStep="0" endStep="3"><Steps><Step index="2"/><Step index="16"/><Step index="2147483647"/><Step index="0"/></Steps></Group>
             </GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              ASSERT_EQ (g.getGroupedBlocks().size(), 1u);
              EXPECT_EQ (g.getGroupedBlocks()[0].stepIndices, (std::vector<int> { 2, 0 }));
          } },
        { "sizes far beyond int neither overflow nor allocate",
          R"(<GroovePreset><Timing numSteps="4294967312" numBars="99999999999"><Step index="4294967295" velocity="0.1"/><Step index="3" velocity="0.2"/></Timing>
             <Parameters activeSteps="-99999999999"/></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // 4294967312 is 2^32 + 16, so a conversion that wrapped to 32 bits would give a
              // plausible 16. Saturating gives the maximum of 256. The step index 4294967295 would
              // wrap to -1 in the same way, and it is ignored.
              EXPECT_EQ (g.getNumSteps(), 256);
              EXPECT_EQ (g.getNumBars(), 8);
              EXPECT_EQ (g.getStepVelocity (3), 0.2f);
              EXPECT_EQ (g.getActiveSteps(), 1);
          } },
        { "negative sizes whose product is positive",
          R"(<GroovePreset><Timing numSteps="-5" numBars="-5"><Step index="0" velocity="0.3"/><Step index="20" velocity="0.3"/></Timing></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // -5 times -5 is 25, so a check on the product alone would accept this grid and take
              // index 20 as valid. Each size is raised to 1 by itself, which leaves a single step.
              EXPECT_EQ (g.getTotalSteps(), 1);
              EXPECT_EQ (g.getStepVelocities().size(), 1u);
              EXPECT_EQ (g.getStepVelocity (0), 0.3f);
          } },
        { "nan, infinities and values beyond float read as the defaults",
          R"(<GroovePreset><Timing numSteps="4" numBars="1"><Step index="0" timing="nan" velocity="inf" duration="-inf"/><Step index="1" velocity="1e300" timing="-1e300"/></Timing>
             <Parameters swingAmount="nan" velocityDepth="inf" beatMagnetism="1e39"/>
             <GroupedBlocks><Group id="1" tension="nan" rotation="inf" velocity="nan" gate="nan" fade="-inf" gridOffset="nan"/></GroupedBlocks></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              EXPECT_EQ (g.getStepTiming (0), 0.0f);
              EXPECT_EQ (g.getStepVelocity (0), 0.8f);
              // A duration that is not finite takes the reader's default of 1.0 for a Step, not
              // the groove's own 0.5.
              EXPECT_EQ (g.getStepDuration (0), 1.0f);
              // 1e300 is finite as a double but too large for a float, so it counts as infinite.
              // So does the 1e39 given for the magnetism, as a float ends near 3.4e38.
              EXPECT_EQ (g.getStepVelocity (1), 0.8f);
              EXPECT_EQ (g.getStepTiming (1), 0.0f);
              EXPECT_EQ (g.getSwingAmount(), 0.5f);
              EXPECT_EQ (g.getVelocityDepth(), 0.7f);
              EXPECT_EQ (g.getBeatMagnetism(), 0.5f);
              ASSERT_EQ (g.getGroupedBlocks().size(), 1u);
              const auto& b = g.getGroupedBlocks()[0];
              EXPECT_EQ (b.tension, 0.0f);
              EXPECT_EQ (b.rotation, 0.0f);
              EXPECT_EQ (b.velocity, 0.7f);
              EXPECT_EQ (b.gate, 100.0f);
              EXPECT_EQ (b.fade, 0.0f);
              EXPECT_EQ (b.gridOffset, 0.0f);
          } },
        { "markup that stays within bounds: comments, CDATA, entities, quoted '>' and '/>'",
          R"(<?xml version="1.0"?><!-- <a><a><a> --><GroovePreset name="a &amp; b &#x3C; c" description="x > y/>"><![CDATA[<a><a>]]><Timing numSteps="4" numBars="1"/></GroovePreset>)",
          [] (const GrooveTemplate& g)
          {
              // The tags inside the comment and the CDATA section don't count as elements, and the
              // quoted "/>" in the description does not end the root tag. A scan that missed any
              // of these would refuse a valid document.
              EXPECT_EQ (g.getName(), "a & b < c");
              EXPECT_EQ (g.getDescription(), "x > y/>");
              EXPECT_EQ (g.getTotalSteps(), 4);
          } },
    };

    // Reserves the full length first, as the callers ask for up to 100000 copies or more. The
    // count must not be negative, because the cast would turn it into a huge size; zero gives an
    // empty string.
    std::string repeated (const std::string& text, int times)
    {
        std::string result;
        result.reserve (text.size() * (size_t) times);

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    // The root counts as the first level, so the depth must be at least 1: nested (1) is a bare
    // root, and nested (3) holds two elements inside each other below it.
    std::string nested (int depth)
    {
        return "<GroovePreset>" + repeated ("<a>", depth - 1) + repeated ("</a>", depth - 1) + "</GroovePreset>";
    }

    // Needs no check function, because the expected result is null in every row. The bytes are a
    // std::string so that text which is not valid UTF-8 can be stored.
    struct RefusedCase
    {
        const char* what;
        std::string bytes;
    };

    // Builds the whole list anew on each call and returns it by value, including several very long
    // strings. The test that expects null and the one on the small stack both use it, so a row
    // added here is covered by both.
    std::vector<RefusedCase> refusedCases()
    {
        const std::string valid = R"(<GroovePreset name="x"><Timing numSteps="16" numBars="4"><Step index="0"/></Timing><Parameters activeSteps="16"/></GroovePreset>)";
        // Where a bound is tested, the document is otherwise in order. The 65537 empty elements
        // are siblings, so they exceed the element count without deep nesting, and the oversized
        // file is a complete groove followed by spaces.
        return {
            { "an empty file", "" },
            { "white space only", "  \r\n " },
            { "not XML", "this is not a groove" },
            { "binary bytes", std::string ("\x01\x02\xff\xfe<GroovePreset \x80\0>", 19) },
            { "another root", R"(<Notes name="x"/>)" },
            { "the root tag in another letter case", R"(<groovepreset name="x"/>)" },
            { "a truncated document", valid.substr (0, valid.size() / 2) },
            { "a document cut inside an attribute", R"(<GroovePreset name="x)" },
            { "unbalanced closing tags", R"(<GroovePreset></Timing></GroovePreset>)" },
            { "a DTD with nested entities", R"(<?xml version="1.0"?><!DOCTYPE g [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]><GroovePreset name="&c;"/>)" },
            { "a DTD naming an outside file", R"(<!DOCTYPE g SYSTEM "/etc/passwd"><GroovePreset name="&x;"/>)" },
            { "a self-referencing entity", R"(<!DOCTYPE g [<!ENTITY a "&a;">]><GroovePreset name="&a;"/>)" },
            { "nesting beyond the bound", nested (GrooveFile::maxNestingDepth + 1) },
            { "nesting a hundred thousand deep", nested (100000) },
            { "an entity without its semicolon hiding closing tags", "<GroovePreset>" + repeated ("<a>&x</a>;", 50000) + "</GroovePreset>" },
            { "a character reference swallowing a tag", "<GroovePreset>" + repeated ("<a>&#x</a>;", 50000) + "</GroovePreset>" },
            { "a quote swallowing closing tags", "<GroovePreset>" + repeated (R"(<a b="</a>">)", 50000) + repeated ("</a>", 50000) + "</GroovePreset>" },
            { "a stray quote before nested tags", "<GroovePreset>" + repeated (R"(<a ">)", 1000) + "</GroovePreset>" },
            { "a stray quote hiding nested tags", R"(<GroovePreset><a ">)" + repeated ("<a>", 100000) + R"("/></GroovePreset>)" },
            { "a comment inside a tag", R"(<GroovePreset <!-- x --> name="x"/>)" },
            // The parser loops for ever on a processing instruction followed by text.
            { "a processing instruction followed by text", "<GroovePreset><?a?>x</GroovePreset>" },
            { "a processing instruction among the steps", R"(<GroovePreset><Timing><?a b?> <Step index="0"/></Timing></GroovePreset>)" },
            { "a processing instruction after the root", R"(<GroovePreset name="x"/><?a?>)" },
            { "too many elements", "<GroovePreset>" + repeated ("<a/>", (1 << 16) + 1) + "</GroovePreset>" },
            { "a file beyond the size bound", R"(<GroovePreset name="x"/>)" + repeated (" ", (int) GrooveFile::maxFileBytes) },
        };
    }
}

TEST_F (GrooveFileTest, OutOfRangeDataIsBroughtIntoRange)
{
    for (const auto& c : clampCases)
    {
        SCOPED_TRACE (c.what);
        const auto groove = readText (c.document);
        ASSERT_NE (groove, nullptr);
        c.check (*groove);
    }
}

TEST_F (GrooveFileTest, HostileOrBrokenDocumentsAreRefusedWithoutCrashing)
{
    for (const auto& c : refusedCases())
    {
        SCOPED_TRACE (c.what);
        // The same file is overwritten for each row. EXPECT lets the loop go on, so one run
        // reports every document that was wrongly accepted.
        EXPECT_EQ (GrooveFile::read (writeBytes (c.bytes, "refused.groove"), {}, {}), nullptr);
    }
}

// Repeats the refusals on a thread with a stack of 256 KiB. Code that used stack in proportion to
// the nesting could pass on the main thread and still overflow here.
TEST_F (GrooveFileTest, HostileDocumentsAreSafeOnASmallStack)
{
    // Hosts may build the plug-in on a thread with far less stack than the main thread has.
    struct SmallStackReader : juce::Thread
    {
        explicit SmallStackReader (std::vector<juce::File> toRead)
            : juce::Thread ("small stack reader", 256 * 1024), files (std::move (toRead)) {}

        // Counts refusals and leaves the verdict to the test's own thread. An accepted document
        // shows up as a count that is too low.
        void run() override
        {
            for (const auto& file : files)
                refused += GrooveFile::read (file, {}, {}) == nullptr ? 1 : 0;
        }

        std::vector<juce::File> files;
        // A plain int is enough, because the test reads it after the thread has ended.
        int refused = 0;
    };

    std::vector<juce::File> files;

    // All files must exist at once for the thread, so each gets its own name from the list's size
    // before it is added: 0.groove, 1.groove and so on.
    for (const auto& c : refusedCases())
        files.push_back (writeBytes (c.bytes, juce::String ((int) files.size()) + ".groove"));

    // The reader gets a copy of the list, so files.size() is still the full count in the
    // comparison at the end.
    SmallStackReader reader (files);
    ASSERT_TRUE (reader.startThread());
    // Waits up to 60 seconds, so a reader that never finishes a document fails the test here
    // instead of hanging the run.
    ASSERT_TRUE (reader.waitForThreadToExit (60000));
    EXPECT_EQ (reader.refused, (int) files.size());
}

// The partner of the refused document one level deeper. Together they fix the bound exactly, with
// the limit itself included.
TEST_F (GrooveFileTest, NestingUpToTheBoundIsRead)
{
    EXPECT_NE (readText (juce::String (nested (GrooveFile::maxNestingDepth))), nullptr);
}

// A path that can't be read as a file gives null, the same answer as a refused document, so
// callers have one failure to handle.
TEST_F (GrooveFileTest, MissingFoldersAndOtherFileKindsYieldNothing)
{
    EXPECT_EQ (GrooveFile::read (temp.getChildFile ("missing.groove"), {}, {}), nullptr);

    const auto folder = temp.getChildFile ("folder.groove");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (GrooveFile::read (folder, {}, {}), nullptr);
}

// The largest groove that can be made, 256 * 8 = 2048 steps, must stay readable under the bounds
// that refuse oversized documents. Raising the limits on steps, bars or block fields calls for a
// look at this test.
TEST_F (GrooveFileTest, ALargestGrooveFitsWithinTheBounds)
{
    GrooveTemplate groove;
    groove.setNumSteps (256);
    groove.setNumBars (8);

    for (int i = 0; i < groove.getTotalSteps(); ++i)
    {
        // Values with a sign and many digits make the text of each attribute long, which brings
        // the file near its greatest size.
        groove.setStepTiming (i, -0.123456789f);
        groove.setStepVelocity (i, 0.0123456789f);
        groove.setStepDuration (i, 0.123456789f);
    }

    // Every step a block of its own, with every real field at full precision.
    for (int step = 0; step < groove.getTotalSteps(); ++step)
    {
        // The ids run from -1000000000 down to -1000002047, which fit an int and take eleven
        // characters each.
        auto block = makeBlock (step, step, -1000000000 - step);
        // Naming the one step gives the same members as leaving the list empty, but it makes the
        // writer add a Steps element to each Group. That makes three elements a block, 6144 in
        // all, besides the 2048 steps under Timing.
        block.stepIndices = { step };
        block.tension = -0.123456789f;
        block.rotation = -0.123456789f;
        block.velocity = 0.123456789f;
        block.gate = 12.3456789f;
        block.fade = -12.3456789f;
        block.gridOffset = -0.123456789f;
        groove.addGroupedBlock (block);
    }

    const auto file = temp.getChildFile ("Largest.groove");
    ASSERT_TRUE (GrooveFile::writeFactoryGroove (groove, file));
    // Asks for a file smaller than half the limit, so there is room for longer names or a few more
    // attributes before a real groove could be refused.
    EXPECT_LT (file.getSize() * 2, GrooveFile::maxFileBytes);

    const auto read = GrooveFile::read (file, {}, {});
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getGroupedBlocks().size(), 2048u);
    // Compares floats for exact equality: the digits written must be enough to give back the same
    // value for all 2048 steps.
    EXPECT_EQ (read->getStepTimings(), groove.getStepTimings());
}
