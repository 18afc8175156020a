// The staging tests of the network screens: the staging fixture with the
// in-process network, the machine's TCP/IP provider and, where a test
// asks, service records of the other kinds.
#pragma once

#include "fixture.h"

#include "session/dx_play.h"
#include "host/net.h"
#include "platform/utils.h"
#include "staging/connection.h"
#include "staging/session.h"
#include "staging/sessions.h"
#include "staging/settings.h"
#include "support/net_helpers.h"

struct NetStagingTest : StagingTest {
    HostNetLoopbackType switches = {};
    std::vector<HostNetType*> peers;
    std::vector<HostNetEventType*> events;

    void SetUp() override
    {
        StagingTest::SetUp();
        HostNetSetLoopback(&switches);
        static const char* const noDevices[] = {""};
        HostNetSetSerialDevices(noDevices, 0); // the machine's own serial ports stay out of it
        ASSERT_EQ(InitDPlay(), 1);
        exeCrc = 0x1234ABCD;
    }
    void TearDown() override
    {
        if (stagingArea)
            LeaveStagingArea(1);
        CloseSession();
        for (HostNetType* peer : peers)
            HostNetRelease(peer);
        for (HostNetEventType* event : events)
            HostCloseNetEvent(event);
        HostNetRelease(directPlay);
        directPlay = nullptr;
        ShutdownDPlay();
        HostNetSetLoopback(nullptr);
        HostNetSetSerialDevices(nullptr, 0);
        lastProviderClickTick = lastTcpipClickTick = nameFocusTick = lastSessionClickTick = 0;
        sessionRefreshFrames = 0;
        exeCrc = 0;
        StagingTest::TearDown();
    }
    // A service record of another kind, as a machine with that provider lists it.
    static void AddService(const HostGuidType& provider, const char* name)
    {
        std::vector<u8> address = ConnectionAddress(provider, "");
        ASSERT_EQ(DPlayConnectionCallback(&provider, address.data(), (u32)address.size(), name, nullptr), 1);
    }
    // The staging area on the screen given, running.
    static void EnterScreen(i32 screen)
    {
        EnterRoster();
        stagingArea->rosterSelected = 0;
        SetStagingScreen(screen);
        FramesToRun();
        ASSERT_EQ(stagingArea->screen, screen);
        ASSERT_EQ(stagingArea->phase, PHASE_RUN);
    }
    // Chooses the provider of the kind on the connection screen.
    static void ChooseKind(i32 kind)
    {
        for (i32 i = 0; i < stagingArea->providerCount; i++)
            if (stagingArea->providers[i]->kind == kind)
                stagingArea->selectedProvider = i;
    }
    // A machine of its own that hosts a session of this program on the loopback.
    HostNetType* HostPeer(const char* name, u32 maxPlayers, u32 crc, u32 flags = HNET_SESSION_MIGRATEHOST)
    {
        HostNetType* peer = ConnectTo("127.0.0.1");
        EXPECT_NE(peer, nullptr);
        if (!peer)
            return nullptr;
        peers.push_back(peer);
        HostNetSessionDescType desc = {};
        desc.flags = flags;
        desc.application = appGuid;
        desc.maxPlayers = maxPlayers;
        desc.user[0] = crc;
        desc.user[1] = SESSION_PROTOCOL_VERSION;
        CopyString(desc.name, name, sizeof desc.name);
        EXPECT_EQ(HostNetOpen(peer, &desc, HNET_OPEN_CREATE), HNET_OK);
        AddPeerPlayer(peer, "Host");
        return peer;
    }
    u32 AddPeerPlayer(HostNetType* peer, const char* name)
    {
        events.push_back(HostCreateNetEvent());
        u32 id = 0;
        EXPECT_EQ(HostNetCreatePlayer(peer, &id, nullptr, name, events.back(), 0), HNET_OK);
        return id;
    }
    // A machine of its own that joins the first session found at the address; its result.
    u32 JoinPeer(const char* inet, const char* name)
    {
        HostNetType* peer = ConnectTo(inet);
        if (!peer)
            return HNETERR_INVALIDARG;
        peers.push_back(peer);
        HostNetSessionDescType search = {}, found = {};
        search.application = appGuid;
        HostNetEnumSessions(
            peer, &search, 500,
            [](const HostNetSessionDescType* session, u32*, u32, void* context) {
                if (session)
                    *(HostNetSessionDescType*)context = *session;
                return 0;
            },
            &found, 0);
        u32 result = HostNetOpen(peer, &found, HNET_OPEN_JOIN);
        if (result == HNET_OK)
            AddPeerPlayer(peer, name);
        return result;
    }
};
