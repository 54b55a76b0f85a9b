#pragma once
// Hands immutable snapshots from one writer thread to one reader thread without a lock on the
// reader's side: the reader never waits, never allocates and never frees.
#include <atomic>
#include <memory>
#include <utility>

namespace km {

// The writer publishes a new snapshot; the reader takes the newest one when it starts its next piece
// of work and keeps using it until then. A snapshot the reader has let go is freed by the writer at its
// next Publish (or by the destructor), never by the reader: it goes back through a lock-free list.
//
// Invariants: `next_` holds a snapshot the reader has not seen yet (or null); `current_` is touched
// only by the reader (and by the destructor, once the reader has stopped); each snapshot is on at most
// one of next_, current_ and the retired list.
template <class T>
class TSnapshotHandover {
public:
    TSnapshotHandover() = default;
    TSnapshotHandover(const TSnapshotHandover&) = delete;
    TSnapshotHandover& operator=(const TSnapshotHandover&) = delete;
    // Only once the reader has stopped for good.
    ~TSnapshotHandover() {
        FreeRetired();
        delete next_.load(std::memory_order_acquire);
        delete current_;
    }

    // Writer: makes `value` the snapshot the reader takes next. One that the reader has not taken yet
    // is replaced (and freed: the reader never saw it).
    void Publish(T value) {
        FreeRetired();
        Node* fresh = new Node{std::move(value), nullptr};
        delete next_.exchange(fresh, std::memory_order_acq_rel);
    }

    // Reader: the newest published snapshot, or null before the first Publish. Valid until the
    // reader's next call.
    const T* Current() {
        if (next_.load(std::memory_order_relaxed) != nullptr) {
            if (Node* taken = next_.exchange(nullptr, std::memory_order_acq_rel)) {
                Retire(current_);
                current_ = taken;
            }
        }
        return current_ ? &current_->Value : nullptr;
    }

private:
    struct Node {
        T Value;
        Node* Next;
    };

    void Retire(Node* node) {
        if (!node)
            return;
        node->Next = retired_.load(std::memory_order_relaxed);
        while (!retired_.compare_exchange_weak(node->Next, node, std::memory_order_release,
                                               std::memory_order_relaxed)) {
        }
    }
    void FreeRetired() {
        Node* node = retired_.exchange(nullptr, std::memory_order_acquire);
        while (node) {
            Node* next = node->Next;
            delete node;
            node = next;
        }
    }

    std::atomic<Node*> next_{nullptr};
    std::atomic<Node*> retired_{nullptr};
    Node* current_ = nullptr;
};

} // namespace km
