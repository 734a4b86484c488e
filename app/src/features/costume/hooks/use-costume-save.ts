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

/** Saves the costume to the field its target names, one save at a time; the editor stays open on failure. */
export function useCostumeSave(spaceNo: string | null, target: CostumeEditorTarget) {
  const { core, stores } = useAppServices();
  const navigate = useNavigate();
  const [busy, setBusy] = useState(false);
  const running = useRef(false);

  const saveToIsland = async (islandSpace: string, member: 'ai' | 'me', value: string) => {
    if (member === 'ai') await callLurqUpdateAgentProfile(core.httpClient, islandSpace, { avatar: value });
    else await callLurqUpdateMyProfile(core.httpClient, islandSpace, { avatar: value });
    // Shown at once, before the island list catches up with the server.
    stores.costumeLocal.getState().save(islandSpace, member, value);
    const userNo = core.currentUserNo();
    if (userNo) await saveCostumeEditorInitial(core.storage, userNo, islandSpace, member, value);
  };

  const save = async (costume: Costume) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    const value = encodeCostume(costume);
    try {
      if (target === 'profile') await stores.profile.getState().update({ avatar: value });
      else if (spaceNo) await saveToIsland(spaceNo, target, value);
      else return;
      showToast(t('costume.saved'), { appearance: 'success' });
      goBackOrHome(navigate);
    } catch {
      showAlert(t('costume.saveFailed'));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  return { save, busy };
}
