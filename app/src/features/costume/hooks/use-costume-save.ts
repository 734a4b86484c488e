import {
  callLurqUpdateAgentProfile,
  callLurqUpdateMyProfile,
  encodeCostume,
  saveCostumeEditorInitial,
  t,
  type Costume,
} from '@lurq/core';
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices } from '../../../app/feature-api/app-services';
import { showAlert } from '../../../ui/alert/alert-store';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { showToast } from '../../../ui/toast/toast-store';
import type { CostumeEditorTarget } from '../costume-editing';

/** The island right each island member's look needs. */
const PROFILE_CAPABILITY = { ai: 'agent_profile', me: 'member_profile' } as const;

/** Saves the costume to the field its target names, one save at a time; the editor stays open on failure. */
export function useCostumeSave(spaceNo: string | null, target: CostumeEditorTarget) {
  const { core, stores } = useAppServices();
  const { messaging } = core;
  const navigate = useNavigate();
  const [busy, setBusy] = useState(false);
  const running = useRef(false);

  const islandConversation = (islandSpace: string) =>
    messaging.islands.getState().groups?.find((island) => island.spaceNo === islandSpace)?.conversationId ?? null;

  // The editor may open before the island list has loaded (a direct link); the right is checked on the list.
  const islandAllows = async (islandSpace: string, capability: string) => {
    const conversations = messaging.conversations.getState();
    if (conversations.status === 'idle' || !messaging.islands.getState().groups) await conversations.load();
    return messaging.checks.requireIslandCapability(islandSpace, capability);
  };

  const saveToIsland = async (islandSpace: string, member: 'ai' | 'me', value: string) => {
    try {
      if (member === 'ai') await callLurqUpdateAgentProfile(core.httpClient, islandSpace, { avatar: value });
      else await callLurqUpdateMyProfile(core.httpClient, islandSpace, { avatar: value });
    } catch (error) {
      // Refused access may mean the island is gone for this account: its conversation is checked again.
      const conversationId = islandConversation(islandSpace);
      if (conversationId) messaging.access.getState().verifyProfileAccessFailure(conversationId, error);
      throw error;
    }
    // Shown at once, before the island list catches up with the server (the look it replaces is read first).
    stores.costumeLocal.getState().save(islandSpace, member, value);
    const userNo = core.currentUserNo();
    if (userNo) await saveCostumeEditorInitial(core.storage, userNo, islandSpace, member, value);
    const conversations = messaging.conversations.getState();
    conversations.applyCostume(islandSpace, member, value);
    void conversations.syncLatest();
  };

  const save = async (costume: Costume) => {
    if (running.current || (target !== 'profile' && !spaceNo)) return;
    running.current = true;
    setBusy(true);
    const value = encodeCostume(costume);
    try {
      if (target === 'profile') await stores.profile.getState().update({ avatar: value });
      else if (!spaceNo || !(await islandAllows(spaceNo, PROFILE_CAPABILITY[target]))) return;
      else await saveToIsland(spaceNo, target, value);
      showToast(t('costume.saved'), { appearance: 'success' });
      goBackOrHome(navigate);
    } catch (error) {
      const islandText = target === 'profile' ? null : messaging.islandErrors.handleIslandError(error, 'profile');
      showAlert(islandText ?? t('costume.saveFailed'));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  return { save, busy };
}
