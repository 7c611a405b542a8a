/*
 * Keeps one process-wide counter; each CScope adds one for its lifetime, signalling firstOpened on
 * zero-to-one and lastClosed on one-to-zero.
 */
#include "platform/OpenBoxes.h"

COpenBoxes& COpenBoxes::Instance()
{
    static COpenBoxes boxes;
    return boxes;
}

COpenBoxes::CScope::CScope()
{
    COpenBoxes& boxes = Instance();
    if (boxes.m_count.fetch_add(1) == 0)
        emit boxes.firstOpened();
}

COpenBoxes::CScope::~CScope()
{
    COpenBoxes& boxes = Instance();
    if (boxes.m_count.fetch_sub(1) == 1)
        emit boxes.lastClosed();
}
