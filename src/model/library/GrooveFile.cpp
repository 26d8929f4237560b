/*
 * Converts grooves to and from XML files. Reading goes from the file through readBytes, which
 * bounds the size, and parse, which bounds the markup, to read, which starts from a default groove
 * and overlays the sections it finds. Damaged or missing values fall back to defaults or are
 * skipped one by one; only an unusable file or a wrong root element yields null. Writing goes
 * through writeFactoryGroove or writeUserGroove, which differ just in the Header they pass to
 * write. The section readers depend on order: the grid size must be set before blocks are checked
 * against it.
 */
#include "model/library/GrooveFile.h"

#include "model/library/BoundedXml.h"
#include "model/library/NumberReader.h"

#include <cmath>
#include <limits>
#include <optional>

// The values a caller may choose apart from the groove, so a groove can be saved under another
// name or category without being changed. Both writers fill it by position, so the order of the
// fields matters.
struct GrooveFile::Header
{
    juce::String name;
    juce::String category;
    juce::String author;            // empty: no "author" attribute
    bool allStepsActive = false;    // "activeSteps" counts every step instead of the groove's own
};

namespace
{
    // Letter case is ignored for elements inside the root; read compares the root's own tag
    // exactly.
    bool hasTag (const juce::XmlElement& element, const char* tag)
    {
        return element.getTagName().equalsIgnoreCase (tag);
    }

    /** The first child with the tag, in any letter case. */
    const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* tag)
    {
        // Later children with the same tag are ignored.
        for (auto* child : parent.getChildIterator())
            if (hasTag (*child, tag))
                return child;

        return nullptr;
    }

    /** An integer read as atoi reads it (white space, sign, digits, anything else ends it), but
        saturating at the limits of int instead of overflowing. */
    int readInt (const juce::XmlElement& element, const char* attribute, int fallback)
    {
        // The fallback serves only a missing attribute. One that is present but holds no number,
        // such as "abc" or an empty text, reads as 0.
        if (! element.hasAttribute (attribute))
            return fallback;

        // One more than the largest int, because the smallest int has that magnitude:
        // "-2147483648" must come through exact, while the same digits without the sign are
        // clamped to 2147483647.
        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        auto text = element.getStringAttribute (attribute).getCharPointer().findEndOfWhitespace();
        const bool negative = *text == '-';

        if (negative || *text == '+')
            ++text;

        juce::int64 magnitude = 0;

        // Capping after every digit keeps the sum small however many digits follow: the largest
        // value before a cap is about 21 billion, well within 64 bits. "12abc" stops at the "a"
        // and gives 12.
        for (auto c = *text; c >= '0' && c <= '9'; c = *++text)
            magnitude = std::min (limit, magnitude * 10 + (c - '0'));

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(),
                                   negative ? -magnitude : magnitude);
    }

    /** A real narrowed to float; "nan", "inf" and values beyond float's range read as the
        fallback, so that no clamp downstream ever sees a value it cannot order. */
    float readReal (const juce::XmlElement& element, const char* attribute, float fallback)
    {
        if (! element.hasAttribute (attribute))
            return fallback;

        const auto value = NumberReader::toDouble (element.getStringAttribute (attribute));

        // The finite test is needed beside the range test, since a comparison with NaN is false
        // and would let it pass. Both come before the cast, because converting a double beyond
        // float's range is undefined; a value of 1e39 gives the fallback.
        if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
            return fallback;

        return (float) value;
    }

    //==============================================================================
    void readTiming (const juce::XmlElement& timing, GrooveTemplate& groove)
    {
        // A file without these attributes is taken as one bar of 16 steps. The raw numbers are
        // kept for the index check below, whatever the setters make of them.
        const auto stepsInFile = readInt (timing, "numSteps", 16);
        const auto barsInFile = readInt (timing, "numBars", 1);
        groove.setNumSteps (stepsInFile);
        groove.setNumBars (barsInFile);

        // The file's own size, before clamping, decides which indices it may use; the setters then
        // drop whatever lies beyond the clamped grid.
        const auto stepsInFileTotal = (juce::int64) stepsInFile * barsInFile;

        // Steps may come in any order and may be missing; a missing one keeps the value the
        // default pattern gave it. If an index occurs twice, the last one wins.
        for (auto* step : timing.getChildIterator())
        {
            if (! hasTag (*step, "Step") || ! step->hasAttribute ("index"))
                continue;

            const auto index = readInt (*step, "index", 0);

            // With 16 steps and 2 bars, indices 0 to 31 pass and 32 is skipped. The product is
            // taken in 64 bits, as two large ints would overflow.
            if (index < 0 || index >= stepsInFileTotal)
                continue;

            groove.setStepTiming (index, readReal (*step, "timing", 0.0f));
            groove.setStepVelocity (index, readReal (*step, "velocity", 0.8f));
            groove.setStepDuration (index, readReal (*step, "duration", 1.0f));
        }
    }

    void readParameters (const juce::XmlElement& parameters, GrooveTemplate& groove)
    {
        // One lock spans both setters, so a thread that takes the same lock sees the file's values
        // together or not at all.
        const auto sl = groove.lock();
        groove.setStoredModulation (readReal (parameters, "swingAmount", 0.5f),
                                    readReal (parameters, "velocityDepth", 0.7f),
                                    readReal (parameters, "beatMagnetism", 0.5f));
        groove.setActiveSteps (readInt (parameters, "activeSteps", 16));
    }

    /** A block as the editing engine would keep it, or nothing when its span does not lie within
        the groove's totalSteps steps. */
    std::optional<GroupedBlock> readBlock (const juce::XmlElement& group, int totalSteps)
    {
        GroupedBlock block;
        block.startStep = readInt (group, "startStep", 0);
        block.endStep = readInt (group, "endStep", 0);

        // A block that does not fit is dropped whole, not trimmed. The end is inclusive: in a
        // groove of 32 steps, 0 to 31 is accepted and 0 to 32 is refused.
        if (block.startStep < 0 || block.endStep < block.startStep || block.endStep >= totalSteps)
            return std::nullopt;

        // Without an id the block takes the clock's milliseconds, so blocks read within the same
        // millisecond share one. Harmless: loadGrooveForEditing gives every block a new id before
        // any block is edited by id.
        block.id = group.hasAttribute ("id") ? readInt (group, "id", 0)
                                             : static_cast<int> (juce::Time::currentTimeMillis());

        block.envelopeType = readInt (group, "envelopeType", GroupedBlock::Linear);
        block.subdivisions = readInt (group, "subdivisions", 8);
        block.tension = readReal (group, "tension", 0.0f);
        block.rotation = readReal (group, "rotation", 0.0f);
        block.velocity = readReal (group, "velocity", 0.7f);
        block.gate = readReal (group, "gate", 100.0f);
        block.fade = readReal (group, "fade", 0.0f);
        block.gridOffset = readReal (group, "gridOffset", 0.0f);
        // Comes after all settings are read, so that it sees the file's values and not the
        // defaults of a new block.
        block.limitSettings();

        if (auto* members = findChild (group, "Steps"))
        {
            for (auto* step : members->getChildIterator())
            {
                if (! hasTag (*step, "Step") || ! step->hasAttribute ("index"))
                    continue;

                const auto index = readInt (*step, "index", 0);

                // Checked against the whole groove, not against the block's span. Order and
                // duplicates are kept as listed.
                if (index >= 0 && index < totalSteps)
                    block.stepIndices.push_back (index);
            }
        }

        // No usable member, listed or not, means the whole span: spelled out, so that the block
        // reads the same once written back (an empty list is written without "Steps").
        if (block.stepIndices.empty())
            for (int step = block.startStep; step <= block.endStep; ++step)
                block.stepIndices.push_back (step);

        return block;
    }

    // Replaces any blocks the groove has with those of the file. It runs only when the file has a
    // "GroupedBlocks" element.
    void readGroupedBlocks (const juce::XmlElement& blocks, GrooveTemplate& groove)
    {
        groove.clearGroupedBlocks();

        // The size after the setters have dealt with the file's numbers, unlike the raw product
        // readTiming uses, so blocks are held to the grid the groove really has.
        const auto totalSteps = groove.getTotalSteps();

        for (auto* group : blocks.getChildIterator())
            if (hasTag (*group, "Group"))
                if (const auto block = readBlock (*group, totalSteps))
                    groove.addGroupedBlock (*block);
    }

    // Returns a copy made while the lock is held: the field comes in by reference, and the return
    // value is built before the lock is released. The caller can then walk the copy without
    // blocking other threads.
    template <typename Value>
    Value readLocked (const GrooveTemplate& groove, const Value& field)
    {
        const auto sl = groove.lock();
        return field;
    }
}

//==============================================================================
std::unique_ptr<juce::XmlElement> GrooveFile::parse (const juce::File& file)
{
    const auto bytes = readBytes (file);
    return bytes.has_value() ? parse (*bytes) : nullptr;
}

// Gives the file's bytes, or nothing if it is missing, empty, too large or cannot be opened.
std::optional<juce::MemoryBlock> GrooveFile::readBytes (const juce::File& file)
{
    // A size of 0 also keeps pipes and devices out: opening one could wait forever.
    const auto size = file.getSize();

    if (! file.existsAsFile() || size <= 0 || size > maxFileBytes)
        return std::nullopt;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return std::nullopt;

    juce::MemoryBlock data;

    // Asks for one byte more than allowed, so a file that grew after its size was checked is
    // noticed and refused, not cut off silently at the limit.
    if (stream.readIntoMemoryBlock (data, (juce::pointer_sized_int) maxFileBytes + 1) > (size_t) maxFileBytes)
        return std::nullopt;

    return data;
}

// Sets no limit on the length itself: on the way from a file readBytes has done so, and a caller
// with bytes from elsewhere must bound them first.
std::unique_ptr<juce::XmlElement> GrooveFile::parse (const juce::MemoryBlock& bytes)
{
    return BoundedXml::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()),
                              maxNestingDepth);
}

// Null stands for every failure alike, from an unreadable file to a wrong root element.
std::unique_ptr<GrooveTemplate> GrooveFile::read (const juce::File& file,
                                                  const juce::String& fallbackName,
                                                  const juce::String& fallbackCategory)
{
    const auto root = parse (file);
    return root != nullptr ? read (*root, fallbackName, fallbackCategory) : nullptr;
}

std::unique_ptr<GrooveTemplate> GrooveFile::read (const juce::XmlElement& root,
                                                  const juce::String& fallbackName,
                                                  const juce::String& fallbackCategory)
{
    if (root.getTagName() != rootTag)
        return nullptr;

    auto groove = std::make_unique<GrooveTemplate>();
    groove->initDefaultPattern();
    // The fallbacks serve only when the attribute is missing; an attribute that is present but
    // empty gives an empty name or category.
    groove->setName (root.getStringAttribute ("name", fallbackName));
    groove->setCategoryName (root.getStringAttribute ("category", fallbackCategory));
    groove->setDescription (root.getStringAttribute ("description"));

    // The sections are found by tag, so their order in the file is free, but "Timing" has to be
    // applied first: readGroupedBlocks takes the step count from the grid it sets. Each section
    // may be missing, which leaves the defaults in place.
    if (auto* timing = findChild (root, "Timing"))
        readTiming (*timing, *groove);

    if (auto* parameters = findChild (root, "Parameters"))
        readParameters (*parameters, *groove);

    if (auto* blocks = findChild (root, "GroupedBlocks"))
        readGroupedBlocks (*blocks, *groove);

    return groove;
}

//==============================================================================
bool GrooveFile::writeFactoryGroove (const GrooveTemplate& groove, const juce::File& file)
{
    // The empty author leaves the attribute out, and the groove's own count of active steps is
    // kept.
    return write (groove, { groove.getName(), groove.getCategoryName(), {}, false }, file);
}

bool GrooveFile::writeUserGroove (const GrooveTemplate& groove, const juce::String& name,
                                  const juce::String& category, const juce::File& file)
{
    // Marks every step active: a groove of 16 steps by 4 bars is written with "activeSteps" 64
    // even if fewer are active in the record.
    return write (groove, { name, category, "User", true }, file);
}

bool GrooveFile::write (const GrooveTemplate& groove, const Header& header, const juce::File& file)
{
    // The groove may be edited meanwhile: each value is read under its lock, one at a time, but the
    // size is read once so that the document stays consistent with itself.
    const auto numSteps = groove.getNumSteps();
    const auto numBars = groove.getNumBars();
    const auto totalSteps = numSteps * numBars;

    juce::XmlElement root (rootTag);
    root.setAttribute ("version", "2.0");
    root.setAttribute ("name", header.name);
    root.setAttribute ("category", header.category);
    root.setAttribute ("description", groove.getDescription());

    if (header.author.isNotEmpty())
        root.setAttribute ("author", header.author);

    auto* timing = root.createNewChildElement ("Timing");
    timing->setAttribute ("numSteps", numSteps);
    timing->setAttribute ("numBars", numBars);
    // Not used when reading: readTiming multiplies "numSteps" by "numBars" instead.
    timing->setAttribute ("totalSteps", totalSteps);

    for (int index = 0; index < totalSteps; ++index)
    {
        auto* step = timing->createNewChildElement ("Step");
        step->setAttribute ("index", index);
        step->setAttribute ("timing", (double) groove.getStepTiming (index));
        step->setAttribute ("velocity", (double) groove.getStepVelocity (index));
        step->setAttribute ("duration", (double) groove.getStepDuration (index));
    }

    auto* parameters = root.createNewChildElement ("Parameters");
    parameters->setAttribute ("swingAmount", (double) groove.getSwingAmount());
    parameters->setAttribute ("velocityDepth", (double) groove.getVelocityDepth());
    parameters->setAttribute ("beatMagnetism", (double) groove.getBeatMagnetism());
    parameters->setAttribute ("activeSteps", header.allStepsActive ? totalSteps : groove.getActiveSteps());

    // Copied in one go, so the list cannot change while it is being written out.
    const auto blocks = readLocked (groove, groove.getGroupedBlocks());

    if (! blocks.empty())
    {
        auto* blocksElement = root.createNewChildElement ("GroupedBlocks");

        for (const auto& block : blocks)
        {
            auto* group = blocksElement->createNewChildElement ("Group");
            group->setAttribute ("id", block.id);
            group->setAttribute ("startStep", block.startStep);
            group->setAttribute ("endStep", block.endStep);
            group->setAttribute ("subdivisions", block.subdivisions);
            group->setAttribute ("tension", (double) block.tension);
            group->setAttribute ("rotation", (double) block.rotation);
            group->setAttribute ("velocity", (double) block.velocity);
            group->setAttribute ("gate", (double) block.gate);
            group->setAttribute ("fade", (double) block.fade);
            group->setAttribute ("envelopeType", block.envelopeType);
            group->setAttribute ("gridOffset", (double) block.gridOffset);

            if (! block.stepIndices.empty())
            {
                auto* members = group->createNewChildElement ("Steps");

                for (const auto index : block.stepIndices)
                    members->createNewChildElement ("Step")->setAttribute ("index", index);
            }
        }
    }

    // The folder has to exist first, because writeTo puts its temporary file beside the target
    // before replacing it. A folder that cannot be created shows up as false from writeTo.
    file.getParentDirectory().createDirectory();
    return root.writeTo (file);
}
