/*
 * Exercises TemplateLibrary from start-up to concurrent use, with a temporary folder as its preset
 * root. The start-up tests write groove files first and then construct a library over them,
 * because the files are read during construction. The operation tests share a fixture whose
 * library starts empty and whose callbacks can be logged as strings, so both the stored grooves
 * and the order of notifications can be compared. The last tests run a second thread against the
 * library's lock, which is held while callbacks run.
 */
#include "model/library/TemplateLibrary.h"

#include "model/library/GrooveFile.h"
#include "model/library/PresetManager.h"

#include "model/GrooveExpectations.h"
#include "DiagnosticCapture.h"
#include "TestFiles.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace
{
    // Step 0's velocity doubles as a marker: tests give grooves different values there to tell
    // which one a library entry came from. The other steps keep whatever a new GrooveTemplate
    // holds.
    std::unique_ptr<GrooveTemplate> makeGroove (const juce::String& name, const juce::String& category, float firstVelocity = 0.5f)
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setName (name);
        groove->setCategoryName (category);
        groove->setStepVelocity (0, firstVelocity);
        return groove;
    }

    /** A library built over a fresh preset root whose factory set counts as installed: it starts empty. */
    class TemplateLibraryTest : public ::testing::Test
    {
    protected:
        // Must stay above library: members are initialised in declaration order and the library's
        // root lies inside this folder. Destruction runs in reverse, so the library goes before
        // its folder does.
        ScopedTempFolder temp;
        TemplateLibrary library { markFactoryPresetsInstalled (temp.getChildFile ("Presets")) };
        std::vector<juce::String> calls;

        // Call this after the setup's own additions, otherwise their "added" and "changed" entries
        // land in the log as well. Assigning a callback replaces the one set before.
        void recordCallbacks()
        {
            library.onTemplateLoaded = [this] (const juce::String& name) { calls.push_back ("loaded " + name); };
            library.onTemplateAdded = [this] (const juce::String& name) { calls.push_back ("added " + name); };
            library.onLibraryChanged = [this] { calls.push_back ("changed"); };
        }
    };
}

//==============================================================================
// Start-up.

TEST (TemplateLibraryStartUp, WritesItsLineToTheDiagnosticLogAndCreatesTheFolders)
{
    ScopedTempFolder temp;
    const auto root = temp.getChildFile ("Swingloom/Presets");

    // Has to exist before the library, whose constructor writes the expected line. The comparison
    // is exact, so a second line logged during construction would fail the test too.
    const DiagnosticCapture log;
    const TemplateLibrary library (markFactoryPresetsInstalled (root));

    EXPECT_EQ (log.text(), "=== TemplateLibrary: Initialized (v3 - MIDI-based presets only) ===\n");
    EXPECT_TRUE (root.getChildFile ("Factory").isDirectory());
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    EXPECT_TRUE (root.getChildFile ("Imported").isDirectory());
    EXPECT_TRUE (library.getTemplateNames().isEmpty());
}

// Covers how a display name is formed. The factory "Shuffle" gets the plain name; the user groove
// of the same name is listed as "Shuffle (Live)", its category added to keep the keys distinct,
// while its own getName() stays "Shuffle".
TEST (TemplateLibraryStartUp, ReadsEveryGrooveFileUnderItsDisplayName)
{
    ScopedTempFolder temp;
    PresetManager folders (temp.getChildFile ("Presets"));
    folders.createPresetFolders();

    auto shuffle = makeGroove ("Shuffle", "ClassicSeq", 0.25f);
    // The block covers steps 4 to 7 inclusive. Its subdivisions are set to 5 by hand so that the
    // check after reading back depends on a value chosen here.
    auto block = makeBlock (4, 7, 1);
    block.subdivisions = 5;
    shuffle->addGroupedBlock (block);
    GrooveFile::writeFactoryGroove (*shuffle, folders.getFactoryDirectory().getChildFile ("ClassicSeq/Shuffle.groove"));

    // The name and category passed here are what the file carries, not the "x" and "x" of the
    // groove itself, as the checks on the loaded entry confirm.
    GrooveFile::writeUserGroove (*makeGroove ("x", "x", 0.75f), "Shuffle", "Live",
                                 folders.getUserDirectory().getChildFile ("Live/Shuffle.groove"));

    // With no name attribute the entry is named after its file, and with no category it takes the
    // folder's name, "Live". Its length comes from the timing: 8 steps times 2 bars gives 16.
    folders.getUserDirectory().getChildFile ("Live/Nameless.groove")
        .replaceWithText (R"(<GroovePreset><Timing numSteps="8" numBars="2"/></GroovePreset>)");
    // Two files that must add nothing: this one has neither the .groove extension nor a
    // GroovePreset root, and the next one breaks off in the middle of its XML. Neither may stop
    // the remaining files from loading.
    folders.getImportedDirectory().getChildFile ("notes.xml").replaceWithText (R"(<Notes name="Notes"/>)");
    folders.getImportedDirectory().getChildFile ("Broken.groove").replaceWithText (R"(<GroovePreset name="Broken"><Timing>)");

    const TemplateLibrary library (markFactoryPresetsInstalled (folders.getPresetsRootDirectory()));

    EXPECT_EQ (library.getTemplateNames(), juce::StringArray ({ "Nameless", "Shuffle", "Shuffle (Live)" }));

    const auto& factory = *library.getTemplate ("Shuffle");
    EXPECT_EQ (factory.getCategoryName(), "ClassicSeq");
    EXPECT_EQ (factory.getStepVelocity (0), 0.25f);
    ASSERT_EQ (factory.getGroupedBlocks().size(), 1u);
    EXPECT_EQ (factory.getGroupedBlocks()[0].subdivisions, 5);
    EXPECT_EQ (factory.getGroupedBlocks()[0].stepIndices, (std::vector<int> { 4, 5, 6, 7 }));

    const auto& user = *library.getTemplate ("Shuffle (Live)");
    EXPECT_EQ (user.getName(), "Shuffle");
    EXPECT_EQ (user.getCategoryName(), "Live");
    EXPECT_EQ (user.getStepVelocity (0), 0.75f);

    const auto& nameless = *library.getTemplate ("Nameless");
    EXPECT_EQ (nameless.getName(), "Nameless");
    EXPECT_EQ (nameless.getCategoryName(), "Live");
    EXPECT_EQ (nameless.getTotalSteps(), 16);
}

// A file that fails to parse still claims the name "Shuffle". The good file read after it is
// therefore listed as "Shuffle (Live)", even though no plain "Shuffle" appears in the list.
TEST (TemplateLibraryStartUp, AnUnreadableFileStillTakesItsNameFromALaterOne)
{
    ScopedTempFolder temp;
    PresetManager folders (temp.getChildFile ("Presets"));
    folders.createPresetFolders();
    folders.getFactoryDirectory().getChildFile ("Shuffle.groove").replaceWithText ("<GroovePreset name=\"Shuffle\" category=\"Old\"");
    // The factory writer takes no separate name or category, so the file carries the groove's own
    // "Shuffle" and "Live"; the latter becomes the suffix.
    GrooveFile::writeFactoryGroove (*makeGroove ("Shuffle", "Live"), folders.getUserDirectory().getChildFile ("Shuffle.groove"));

    const TemplateLibrary library (markFactoryPresetsInstalled (folders.getPresetsRootDirectory()));

    EXPECT_EQ (library.getTemplateNames(), juce::StringArray ({ "Shuffle (Live)" }));
}

//==============================================================================
// Operations.

TEST_F (TemplateLibraryTest, AnEmptyLibraryHasNothingToLend)
{
    // The name acts as a sentinel: a failed load must return false and leave the caller's groove
    // as it was.
    GrooveTemplate target;
    target.setName ("Untouched");

    EXPECT_TRUE (library.getTemplateNames().isEmpty());
    EXPECT_TRUE (library.getTemplateNamesByCategory ("User Creations").isEmpty());
    EXPECT_EQ (library.getTemplate ("Any"), nullptr);
    EXPECT_FALSE (library.loadTemplate ("Any", target, 48000.0));
    EXPECT_EQ (target.getName(), "Untouched");
}

// Uppercase letters sort before lowercase ones, so "Swing" (S is 83) precedes "swing" (s is 115).
// The velocities 0.2 and 0.1 show that the two spellings are separate entries and that neither
// overwrote the other.
TEST_F (TemplateLibraryTest, NamesAreCaseSensitiveAndSortedByCodePoint)
{
    library.addTemplate ("swing", makeGroove ("swing", "a", 0.1f));
    library.addTemplate ("Swing", makeGroove ("Swing", "a", 0.2f));
    library.addTemplate ("Basic", makeGroove ("Basic", "a"));

    EXPECT_EQ (library.getTemplateNames(), juce::StringArray ({ "Basic", "Swing", "swing" }));
    EXPECT_EQ (library.getTemplate ("Swing")->getStepVelocity (0), 0.2f);
    EXPECT_EQ (library.getTemplate ("swing")->getStepVelocity (0), 0.1f);
    EXPECT_EQ (library.getTemplate ("SWING"), nullptr);
    EXPECT_TRUE (library.contains ("swing"));
    EXPECT_FALSE (library.contains ("SWING"));
}

// The sample rate has no say in whether a load succeeds: even 0.0 must yield a full copy. The
// triplet division and the block give the comparison more than the velocities to check.
TEST_F (TemplateLibraryTest, LoadCopiesTheStoredGrooveAtAnyRate)
{
    auto stored = makeGroove ("Stored", "Live");
    stored->setTimingDivision (Swingloom::EighthTriplets);
    stored->addGroupedBlock (makeBlock (0, 3, 9));
    library.addTemplate ("Stored", std::move (stored));
    recordCallbacks();

    GrooveTemplate target;
    ASSERT_TRUE (library.loadTemplate ("Stored", target, 0.0));

    expectSameContent (*library.getTemplate ("Stored"), target);
    EXPECT_NE (&target, library.getTemplate ("Stored"));
    EXPECT_EQ (calls, (std::vector<juce::String> { "loaded Stored" }));
}

// Saving copies the groove and renames the copy to the key, leaving the source's name alone.
// Saving again under the same key replaces the content. An empty key is ignored without a
// notification, which is why three saves log just two "changed" entries, and saving never reports
// "added".
TEST_F (TemplateLibraryTest, SaveStoresACopyNamedAfterTheKey)
{
    recordCallbacks();
    const auto original = makeGroove ("Other Name", "Live", 0.3f);

    library.saveTemplate ("Key", *original);
    auto* first = library.getTemplate ("Key");
    ASSERT_NE (first, nullptr);
    EXPECT_NE (first, original.get());
    EXPECT_EQ (first->getName(), "Key");
    EXPECT_EQ (first->getStepVelocity (0), 0.3f);
    EXPECT_EQ (original->getName(), "Other Name");

    original->setStepVelocity (0, 0.9f);
    library.saveTemplate ("Key", *original);
    EXPECT_EQ (library.getTemplate ("Key")->getStepVelocity (0), 0.9f);

    library.saveTemplate ("", *original);
    EXPECT_EQ (library.getTemplateNames(), juce::StringArray ({ "Key" }));
    EXPECT_EQ (calls, (std::vector<juce::String> { "changed", "changed" }));
}

// The argument refers to the very entry being replaced, so the copy must be complete before the
// old groove is released. Otherwise the save would read a destroyed object.
TEST_F (TemplateLibraryTest, SavingTheStoredGrooveOverItselfKeepsItsContent)
{
    auto stored = makeGroove ("Self", "Live", 0.35f);
    stored->addGroupedBlock (makeBlock (2, 5, 4));
    // Cloned before the move below, after which stored no longer owns a groove to compare with.
    const auto expected = stored->clone();
    library.addTemplate ("Self", std::move (stored));

    library.saveTemplate ("Self", *library.getTemplate ("Self"));

    expectSameContent (*library.getTemplate ("Self"), *expected);
}

// An exception from a listener must not escape saveTemplate, must not undo the store and must not
// leave the lock held.
TEST_F (TemplateLibraryTest, AFailingCallbackLeavesTheNewGrooveStoredAndTheLockFree)
{
    library.onLibraryChanged = [] { throw std::runtime_error ("listener failed"); };

    library.saveTemplate ("Thrown", *makeGroove ("x", "Live", 0.6f));

    ASSERT_NE (library.getTemplate ("Thrown"), nullptr);
    EXPECT_EQ (library.getTemplate ("Thrown")->getStepVelocity (0), 0.6f);

    // The check needs another thread: a juce::CriticalSection lets its owning thread enter again,
    // so a lock left held would go unnoticed from this one.
    auto otherThread = std::async (std::launch::async, [this] { return library.getTemplateNames().size(); });
    ASSERT_EQ (otherThread.wait_for (std::chrono::seconds (5)), std::future_status::ready);
    EXPECT_EQ (otherThread.get(), 1);
}

// Adding under a name in use replaces the entry and still reports "added" followed by "changed".
// Unlike saving, it leaves the groove's own name alone: the entry "Import" answers with "Second".
TEST_F (TemplateLibraryTest, AddTakesTheGrooveOverAndReportsAddedBeforeChanged)
{
    recordCallbacks();
    auto groove = makeGroove ("Imported Name", "Imported");
    auto* raw = groove.get();

    library.addTemplate ("Import", std::move (groove));
    library.addTemplate ("Import", makeGroove ("Second", "Imported"));

    // The second groove was allocated while the first was still stored, so their addresses cannot
    // coincide. The old pointer is compared here but not dereferenced.
    EXPECT_NE (library.getTemplate ("Import"), raw);
    EXPECT_EQ (library.getTemplate ("Import")->getName(), "Second");
    EXPECT_EQ (calls, (std::vector<juce::String> { "added Import", "changed", "added Import", "changed" }));
}

TEST_F (TemplateLibraryTest, CategoriesAreMatchedExactlyAsTheGroovesReportThem)
{
    library.addTemplate ("b", makeGroove ("b", "Live"));
    library.addTemplate ("a", makeGroove ("a", "Live"));
    library.addTemplate ("c", makeGroove ("c", "live"));

    auto uncategorised = makeGroove ("d", "x");
    // Empties the field directly, so the category the groove reports, "User Creations", differs
    // from what it stores. Lookups go by the reported one: "d" is found under "User Creations" and
    // not under an empty category.
    GrooveTemplateFields::categoryName (*uncategorised) = {};
    library.addTemplate ("d", std::move (uncategorised));

    EXPECT_EQ (library.getTemplateNamesByCategory ("Live"), juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (library.getTemplateNamesByCategory ("User Creations"), juce::StringArray ({ "d" }));
    EXPECT_TRUE (library.getTemplateNamesByCategory ("").isEmpty());
    EXPECT_TRUE (library.getTemplateNamesByCategory ("Nothing").isEmpty());

    EXPECT_EQ (library.getCategoryNames(), juce::StringArray ({ "Live", "User Creations", "live" }));
    EXPECT_EQ (library.getCategoryName ("c"), "live");
    EXPECT_EQ (library.getCategoryName ("d"), "User Creations");
    // "a" exists but "A" does not, so this shows the fallback for names that are not found.
    EXPECT_EQ (library.getCategoryName ("A"), "User Creations") << "an unknown name";
}

TEST_F (TemplateLibraryTest, StepsPerBarAreReadInPlaceWithoutACallback)
{
    auto triplets = makeGroove ("Triplets", "Live");
    triplets->setTimingDivision (Swingloom::EighthTriplets);
    library.addTemplate ("Sixteenths", makeGroove ("Sixteenths", "Live"));
    library.addTemplate ("Triplets", std::move (triplets));
    recordCallbacks();

    // Sixteen sixteenths fill a bar of four beats, while eighth triplets give 3 per beat, so 12.
    // Zero stands for a name that is not found.
    EXPECT_EQ (library.getStepsPerBar ("Sixteenths"), 16);
    EXPECT_EQ (library.getStepsPerBar ("Triplets"), 12);
    EXPECT_EQ (library.getStepsPerBar ("triplets"), 0) << "names are case-sensitive";
    EXPECT_EQ (library.getStepsPerBar (""), 0);

    // A check is no load: nobody hears of it.
    EXPECT_TRUE (calls.empty());
}

// A null groove is accepted without a crash, yet each reader treats the name as absent. Asking for
// its category gives the same fallback as an unknown name.
TEST_F (TemplateLibraryTest, AnEntryWithoutAGrooveIsNeitherListedNorLoaded)
{
    library.addTemplate ("Empty", nullptr);
    GrooveTemplate target;

    EXPECT_TRUE (library.getTemplateNames().isEmpty());
    EXPECT_TRUE (library.getTemplateNamesByCategory ("User Creations").isEmpty());
    EXPECT_EQ (library.getTemplate ("Empty"), nullptr);
    EXPECT_FALSE (library.loadTemplate ("Empty", target, 44100.0));
    EXPECT_FALSE (library.contains ("Empty"));
    EXPECT_TRUE (library.getCategoryNames().isEmpty());
    EXPECT_EQ (library.getCategoryName ("Empty"), "User Creations");
}

TEST_F (TemplateLibraryTest, CallbacksMayCallBackIntoTheLibrary)
{
    juce::StringArray seenInCallback;
    library.onTemplateAdded = [this, &seenInCallback] (const juce::String& name)
    {
        seenInCallback = library.getTemplateNames();
        // Re-enters the library from inside addTemplate, on the thread that already holds the
        // lock. It does not recurse, because saving reports "changed" and not "added".
        library.saveTemplate (name + " copy", *library.getTemplate (name));
    };

    library.addTemplate ("Original", makeGroove ("Original", "Live"));

    // The new groove is stored before its callback runs, so the callback sees "Original"; the copy
    // is made after that listing was taken.
    EXPECT_EQ (seenInCallback, juce::StringArray ({ "Original" }));
    EXPECT_EQ (library.getTemplateNames(), juce::StringArray ({ "Original", "Original copy" }));
}

//==============================================================================
// Threads.

TEST (TemplateLibraryConcurrency, ListingNamesWaitsForTheLock)
{
    ScopedTempFolder temp;
    TemplateLibrary library (markFactoryPresetsInstalled (temp.getChildFile ("Presets")));
    library.addTemplate ("One", makeGroove ("One", "Live"));
    // Kept outside the callback because the destructor of a future from std::async waits for its
    // task. Inside, it would wait for a thread that is itself waiting for the lock held here, a
    // deadlock. Declared after library, it is also destroyed first.
    std::future<juce::StringArray> names;

    // The callback runs while the library holds its lock, the new groove already stored.
    library.onTemplateAdded = [&] (const juce::String&)
    {
        names = std::async (std::launch::async, [&library] { return library.getTemplateNames(); });
        // A timeout is the expected result: the listing must still be blocked after 100 ms. It can
        // finish once addTemplate has returned and released the lock.
        EXPECT_EQ (names.wait_for (std::chrono::milliseconds (100)), std::future_status::timeout);
    };

    library.addTemplate ("Two", makeGroove ("Two", "Live"));

    ASSERT_EQ (names.wait_for (std::chrono::seconds (5)), std::future_status::ready);
    EXPECT_EQ (names.get(), juce::StringArray ({ "One", "Two" }));
}

TEST (TemplateLibraryConcurrency, ListingWhileAnotherThreadStoresSeesWholeEntries)
{
    ScopedTempFolder temp;
    TemplateLibrary library (markFactoryPresetsInstalled (temp.getChildFile ("Presets")));
    const auto source = makeGroove ("Source", "Live", 0.4f);
    // Tells the lister when to stop. It is atomic because one thread writes it while the other
    // reads it.
    std::atomic<bool> storing { true };

    auto lister = std::async (std::launch::async, [&]
    {
        int listings = 0, broken = 0;

        // The second condition guarantees at least one listing even if the storing loop ends
        // before this thread gets going.
        while (storing.load() || listings == 0)
        {
            // Names are never removed, and every groove is in "Live": a later listing holds at
            // least as many, and every listed name loads a whole copy.
            const auto names = library.getTemplateNames();

            for (const auto& name : names)
            {
                GrooveTemplate copy;
                // Counts a failure when the load is refused or the copy lacks the marker velocity.
                // Exact comparison works because 0.4f is copied and never recalculated.
                broken += library.loadTemplate (name, copy, 48000.0) && copy.getStepVelocity (0) == 0.4f ? 0 : 1;
            }

            broken += library.getTemplateNamesByCategory ("Live").size() >= names.size() ? 0 : 1;
            ++listings;
        }

        return broken;
    });

    // Saves cycle through 50 names, so from i = 50 on they replace grooves the lister may be
    // reading. Additions happen at multiples of 7; as 7 and 20 share no factor, i % 20 reaches all
    // 20 remainders. That makes the 70 names expected below.
    for (int i = 0; i < 2000; ++i)
    {
        library.saveTemplate ("Groove " + juce::String (i % 50), *source);

        if (i % 7 == 0)
            library.addTemplate ("Added " + juce::String (i % 20), source->clone());
    }

    // Must come before get(), which waits for the lister, and the lister loops until this is
    // false.
    storing = false;
    EXPECT_EQ (lister.get(), 0);
    EXPECT_EQ (library.getTemplateNames().size(), 70);
}
