// A fresh pool, object store and debug log for each unit-table test.
#pragma once

#include "session/globals.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "mkdata/demomodels.h"
#include "render/objlib.h"
#include "support/scratch.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/unitsetup.h"
#include "unitinfo/weaponsystem.h"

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
        qmtDeleteAllObjects();
        FreeMem(libraryBlock);
        qmtShutdownObjects();
        ShutdownMem();
    }
    std::string Log() const { return root.Read("debug.log"); }

    // An object of that name in the store, of one vertex at the origin.
    static QmtObjectType* AddObject(const char* name)
    {
        QmtObjectType* object = qmtCreateObject();
        CopyString(object->name, name, sizeof(object->name));
        object->vertices = (QmtVertexType*)AllocMem(sizeof(QmtVertexType), "test object", "test", __LINE__);
        *object->vertices = QmtVertexType{};
        object->vertexCount = 1;
        return object;
    }

    static TextureType* NoTexture(const char*, i32*, i32*) { return nullptr; }

    // The demo object library in the store.
    void LoadDemoObjects()
    {
        ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
        libraryBlock = LoadJPL("data\\objects.jpl", NoTexture);
        ASSERT_NE(libraryBlock, nullptr);
    }
    u8* libraryBlock = nullptr;

    // The whole table as the initialisers build it, with the demo library's
    // models in the store.
    void BuildStockedTable()
    {
        LoadDemoObjects();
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
