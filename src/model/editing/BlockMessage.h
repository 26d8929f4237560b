#pragma once

#include <juce_events/juce_events.h>

#include <vector>

/** What the editing engine posts to the main panel about a grouped block; the receiver switches on
    type. Posted from the message thread, delivered later on it; JUCE owns a posted message. */
class BlockMessage : public juce::Message
{
public:
    enum Type : int
    {
        CreateBlock = 0,
        BlockCreated = 3,
        BlockUpdated = 4,
        BlockDeleted = 5
    };

    int type;       // a Type
    int blockId;    // the block the message is about

protected:
    BlockMessage (Type messageType, int id) : type (messageType), blockId (id) {}
};

/** A block was created; the receiver reads only blockId and looks the block up itself. */
class BlockCreatedMessage : public BlockMessage
{
public:
    BlockCreatedMessage (int id, int subdivisionCount, float blockTension, float blockRotation)
        : BlockMessage (BlockCreated, id),
          subdivisions (subdivisionCount), tension (blockTension), rotation (blockRotation)
    {
    }

    int subdivisions;
    float tension;
    float rotation;
};

/** A block's hits changed; subdivisionPositions (0..1, possibly empty) feeds the hit preview. */
class BlockUpdatedMessage : public BlockMessage
{
public:
    BlockUpdatedMessage (int id, int subdivisionCount, float blockTension, float blockRotation,
                         std::vector<float> positions)
        : BlockMessage (BlockUpdated, id),
          subdivisions (subdivisionCount), tension (blockTension), rotation (blockRotation),
          subdivisionPositions (std::move (positions))
    {
    }

    int subdivisions;
    float tension;
    float rotation;
    std::vector<float> subdivisionPositions;
};

/** A block was dissolved. */
class BlockDeletedMessage : public BlockMessage
{
public:
    explicit BlockDeletedMessage (int id) : BlockMessage (BlockDeleted, id) {}
};

/** The main panel's request to itself to group the given steps; the engine never posts it. */
class CreateBlockMessage : public BlockMessage
{
public:
    explicit CreateBlockMessage (std::vector<int> steps)
        : BlockMessage (CreateBlock, -1), stepIndices (std::move (steps))
    {
    }

    std::vector<int> stepIndices;
};
