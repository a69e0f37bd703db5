#pragma once
// A singly linked first-in-first-out list that owns its elements; the media queues build on it.

#include <memory>
#include <utility>

template <typename T> class LinkedQueue {
public:
    LinkedQueue() = default;
    LinkedQueue(const LinkedQueue&) = delete;
    LinkedQueue& operator=(const LinkedQueue&) = delete;
    ~LinkedQueue() { Clear(); }

    void PushBack(T value)
    {
        auto pNode = std::make_unique<Node>();
        pNode->value = std::move(value);
        Node* pNew = pNode.get();
        if (m_pTail)
            m_pTail->pNext = std::move(pNode);
        else
            m_pHead = std::move(pNode);
        m_pTail = pNew;
        ++m_iCount;
    }
    // Puts the element first, before everything queued.
    void PushFront(T value)
    {
        auto pNode = std::make_unique<Node>();
        pNode->value = std::move(value);
        pNode->pNext = std::move(m_pHead);
        if (!pNode->pNext)
            m_pTail = pNode.get();
        m_pHead = std::move(pNode);
        ++m_iCount;
    }
    // Removes the oldest element and hands it over; the queue must not be empty.
    T PopFront()
    {
        T value = std::move(m_pHead->value);
        m_pHead = std::move(m_pHead->pNext);
        if (!m_pHead)
            m_pTail = nullptr;
        --m_iCount;
        return value;
    }
    void Clear()
    {
        // Unlinked one by one: a long chain must not free itself recursively.
        while (m_pHead)
            m_pHead = std::move(m_pHead->pNext);
        m_pTail = nullptr;
        m_iCount = 0;
    }
    bool Empty() const { return !m_pHead; }
    int Size() const { return m_iCount; }
    // The oldest element, still queued; the queue must not be empty.
    T& Front() { return m_pHead->value; }
    const T& Front() const { return m_pHead->value; }
    template <typename Visit> void ForEach(Visit visit) const
    {
        for (const Node* pNode = m_pHead.get(); pNode; pNode = pNode->pNext.get())
            visit(pNode->value);
    }

private:
    struct Node {
        T value;
        std::unique_ptr<Node> pNext;
    };
    std::unique_ptr<Node> m_pHead;
    Node* m_pTail = nullptr;
    int m_iCount = 0;
};
