import {
  resolveCardItemPress,
  resolveOutreachItemPress,
  withQuietAgentMention,
  type CardItemAction,
  type CardItemPress,
  type CardMessageItem,
  type IslandSummary,
} from '@lurq/core';
import { useMemo } from 'react';
import { useNavigate } from 'react-router';
import { useStore } from 'zustand';
import { useHasScreenAt } from '../../../app/feature-api/layout-hooks';
import { useCrossRegionGroup, useIslandCapabilities, useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import { findIsland } from '../components/chat-identity';

export interface CardMessageChat {
  conversationId: string;
  island: IslandSummary | undefined;
  /** The island's group chat (not its private chat with the octopus). */
  group: boolean;
  /** A cross-region group island (its reminders are limited). */
  crossRegion: boolean;
  can(name: string): boolean;
  /** The octopus's name in this chat, or "" when unknown. */
  agentName: string;
  /** Whether the app has a screen at this path (entries to later screens stay absent). */
  hasScreen(path: string): boolean;
  /** Opens one of the app's own pages. */
  open(href: string): void;
  /** What pressing an item's action does here, or null when it offers nothing. */
  pressOf(action: CardItemAction | null): CardItemPress | null;
  /** The same for an outreach list's item, whose preset input asks the person to finish the text first. */
  outreachPressOf(item: CardMessageItem): CardItemPress | null;
  /** Carries out a press; a text goes out as the person's message (with the card's extension). */
  run(press: CardItemPress, ext?: Record<string, unknown>): void;
  /** A text sent for the person: in a group the octopus is named first when it waits to be named. */
  wake(text: string): string;
}

/** What a card message needs of the chat it sits in; `showImage` opens the card's own viewer. */
export function useCardMessageChat(conversationId: string, showImage: (url: string) => void): CardMessageChat {
  const { t } = useI18n();
  const messaging = useMessaging();
  const navigate = useNavigate();
  const can = useIslandCapabilities(conversationId);
  const hasScreen = useHasScreenAt();
  const crossRegion = useCrossRegionGroup(conversationId);
  const island = useStore(messaging.conversations, (s) => findIsland(s.groups, conversationId));
  const participants = useStore(messaging.cache, (s) => s.participantsByConversation[conversationId]?.participants);
  const group = island?.conversationId === conversationId;
  const agentName =
    island?.members.find((member) => member.participantType === 'AI_AGENT')?.displayName?.trim() ||
    participants?.find((participant) => participant.participantType === 'AI_AGENT')?.displayName?.trim() ||
    '';

  return useMemo(() => {
    const wake = (text: string) => (group ? withQuietAgentMention(text, island?.agentReplyMode, agentName) : text);
    const pressContext = {
      conversationId,
      spaceNo: island?.spaceNo ?? null,
      hasScreen,
      canUseCapability: can,
      canShowImage: true,
    };
    return {
      conversationId,
      island,
      group,
      crossRegion,
      can,
      agentName,
      wake,
      hasScreen,
      open: (href) => void navigate(href),
      pressOf: (action) => resolveCardItemPress(action, pressContext),
      outreachPressOf: (item) => resolveOutreachItemPress(item, pressContext),
      run(press, ext) {
        switch (press.kind) {
          case 'unsupported':
            showToast(t('island.unsupported'));
            return;
          case 'navigate':
            void navigate(press.href);
            return;
          case 'showImage':
            showImage(press.url);
            return;
          case 'prefill':
            messaging.prefillIntent.getState().request(conversationId, press.text);
            return;
          case 'say':
            if (!messaging.checks.requireIslandSend(conversationId, { text: press.text })) return;
            messaging.send.send(conversationId, wake(press.text), undefined, {
              source: 'user',
              looking: !group,
              ...(ext ? { ext } : {}),
            });
        }
      },
    };
  }, [conversationId, island, group, crossRegion, can, agentName, hasScreen, messaging, navigate, showImage, t]);
}
