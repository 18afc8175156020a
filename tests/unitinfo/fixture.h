// A fresh pool, object store and debug log for each unit-table test.
#pragma once

#include "game/globals.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "support/scratch.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/unitsetup.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

struct UnitTableTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        ASSERT_EQ(qmtInitObjects(), 1);
    }
    void TearDown() override
    {
        qmtShutdownObjects();
        ShutdownMem();
    }
    std::string Log() const { return root.Read("debug.log"); }

    // An object of that name in the store.
    static QmtObjectType* AddObject(const char* name)
    {
        qmtLookups.push_back(name);
        qmtStockMissedObjects();
        qmtLookups.clear();
        return qmtFindObject(name);
    }

    // The whole table as the initialisers build it, with every object they
    // ask for present in the store.
    static void BuildStockedTable()
    {
        SetUnitInfoNames();
        RunUnitInitialisers();
        qmtStockMissedObjects();
        SetUnitInfoNames();
        RunUnitInitialisers();
    }

    static const char* NameOf(const QmtObjectType* object) { return object ? object->name : nullptr; }

    static std::string Places(int row, int target)
    {
        std::string text;
        for (ActionCode code : unitInfo[row].actionCodes[target]) {
            if (!text.empty())
                text += " ";
            text += ActionCodeWord(code);
        }
        return text;
    }

    static std::string Allowed(int row, int target)
    {
        std::string text;
        for (int code = 0; code < ACTION_CODE_COUNT; code++) {
            if (unitInfo[row].allowedActions[target] & ActionBit((ActionCode)code)) {
                if (!text.empty())
                    text += " ";
                text += ActionCodeWord((ActionCode)code);
            }
        }
        return text;
    }
};
