#include "Platform/Frames/FramePool.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace VF {
namespace {

// Idle memory is bounded, so that a burst of large frames does not stay with the process. A render of an 8-bit
// effect holds three blocks of the frame's size (output frame, input and output worlds), so the count per size
// leaves room for that on many threads at once; the byte limit still bounds the whole.
constexpr size_t kMaxIdleBytes = size_t(256) << 20;
constexpr size_t kMaxIdleBlocksPerSize = 48;

struct Pool
{
    std::mutex mMutex;
    std::multimap<size_t, uint8_t*> mIdle;
    size_t mIdleBytes = 0;
    int64_t mLive = 0;

    uint8_t* Take(size_t inBytes)
    {
        {
            std::lock_guard lock(mMutex);
            if (auto found = mIdle.find(inBytes); found != mIdle.end())
            {
                uint8_t* block = found->second;
                mIdle.erase(found);
                mIdleBytes -= inBytes;
                ++mLive;
                return block;
            }
        }
        const size_t rounded = (inBytes + FramePool::kAlignment - 1) / FramePool::kAlignment * FramePool::kAlignment;
        auto* block = static_cast<uint8_t*>(std::aligned_alloc(FramePool::kAlignment, rounded));
        if (block)
        {
            std::lock_guard lock(mMutex);
            ++mLive;
        }
        return block;
    }

    void Give(uint8_t* inBlock, size_t inBytes)
    {
        {
            std::lock_guard lock(mMutex);
            --mLive;
            if (mIdleBytes + inBytes <= kMaxIdleBytes && mIdle.count(inBytes) < kMaxIdleBlocksPerSize)
            {
                mIdle.emplace(inBytes, inBlock);
                mIdleBytes += inBytes;
                return;
            }
        }
        std::free(inBlock);
    }

    void Trim()
    {
        std::multimap<size_t, uint8_t*> idle;
        {
            std::lock_guard lock(mMutex);
            idle.swap(mIdle);
            mIdleBytes = 0;
        }
        for (auto& [bytes, block] : idle)
            std::free(block);
    }
};

// Never destroyed: frames held by static objects may die after every other static.
Pool& ThePool()
{
    static Pool* sPool = new Pool;
    return *sPool;
}

} // namespace

std::shared_ptr<uint8_t> FramePool::Acquire(size_t inBytes)
{
    if (inBytes == 0)
        return {};
    uint8_t* block = ThePool().Take(inBytes);
    if (!block)
        return {};
    std::memset(block, 0, inBytes);
    try
    {
        return std::shared_ptr<uint8_t>(block, [inBytes](uint8_t* inBlock) { ThePool().Give(inBlock, inBytes); });
    }
    catch (...)
    {
        ThePool().Give(block, inBytes);
        return {};
    }
}

int64_t FramePool::GetLiveBlockCount()
{
    std::lock_guard lock(ThePool().mMutex);
    return ThePool().mLive;
}

int64_t FramePool::GetIdleBlockCount()
{
    std::lock_guard lock(ThePool().mMutex);
    return static_cast<int64_t>(ThePool().mIdle.size());
}

void FramePool::Trim()
{
    ThePool().Trim();
}

} // namespace VF
