import { ApiResponseError, needsProfileSetup, type MeProfileUpdate } from '@lurq/core';
import type { MeProfile } from '@lurq/schemas';
import { useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useAppServices, useCoreStore, useFeatureStore, useIslandCount } from '../../../app/feature-api/app-services';
import type { AvatarFlowOutcome } from '../../../ui/avatar-change/use-avatar-change-flow';
import { onboardingStores, type SetupDraft } from '../stores/setup-draft-store';
import type { SetupLook } from '../setup-look';
import { useNicknameCheck } from './use-nickname-check';
import { useSetupContinue } from './use-setup-continue';

/** How long a failure face stays on the octopus. */
export const FAILURE_FACE_MS = 1200;
/** After a shuffle, further shuffles are ignored this long. */
export const SHUFFLE_LOCK_MS = 1150;

/** What the speech bubble says when a new photo did not make it; the costume stays. */
const PHOTO_FAILURE_TEXT: Record<Exclude<AvatarFlowOutcome, 'saved'>, string> = {
  rejected: 'profile.avatar.rejected',
  'permission-denied': 'profile.avatar.cameraDenied',
  'pick-failed': 'profile.avatar.pickFailed',
  'upload-failed': 'profile.avatar.uploadFailed',
  'save-failed': 'profile.setup.networkFailed',
};

const isPhotoUrl = (value: string | null | undefined): value is string =>
  typeof value === 'string' && /^https?:\/\//.test(value);

/** A fresh draft from the profile: its name (else the suggested one) and its look. */
function draftFrom(profile: MeProfile, pickCostume: (avatar: string | null) => string | null): SetupDraft {
  const avatar = profile.avatar ?? null;
  return {
    nickname: profile.nickname?.trim() ? profile.nickname : (profile.suggestedNickname ?? ''),
    costume: pickCostume(avatar),
    photoDropped: false,
    started: false,
    baseAvatar: avatar,
  };
}

export interface ProfileSetup {
  profile: MeProfile | null;
  draft: SetupDraft | null;
  avatarMode: boolean;
  welcomeBack: boolean;
  photoUrl: string | null;
  photoShown: boolean;
  rejected: boolean;
  /** A text key with its values, shown in the speech bubble instead of the greeting. */
  error: string | null;
  failureFace: boolean;
  submitting: boolean;
  setNickname(nickname: string): void;
  start(): void;
  shuffle(): void;
  submit(): Promise<void>;
  /** A photo change of the avatar flow ended: a failure speaks in the bubble with the failure face. */
  photoOutcome(outcome: AvatarFlowOutcome): void;
}

/** The first-profile setup: name with its live check, look, submit and where to go next. */
export function useProfileSetup(options: {
  mode: string | null;
  materialPilot: string | null;
  look: SetupLook;
}): ProfileSetup {
  const { stores } = useAppServices();
  const profile = useCoreStore('profile', (s) => s.profile);
  const islandCount = useIslandCount();
  const draftStore = useFeatureStore(onboardingStores, 'setupDraft');
  const draft = useStore(draftStore, (s) => s.draft);
  const avatarMode = options.mode === 'avatar';
  const [error, setError] = useState<string | null>(null);
  const [failureFace, setFailureFace] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const live = useRef(true);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const shuffleLocked = useRef(false);
  const [rejected, setRejected] = useNicknameCheck(draft?.nickname ?? '', !avatarMode);
  const continueOn = useSetupContinue({
    islandCount,
    materialPilot: options.materialPilot,
    isLive: () => live.current,
  });

  useEffect(() => {
    live.current = true;
    const pending = timers.current;
    return () => {
      live.current = false;
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  // Start from the profile once it is known; a look saved meanwhile (the costume editor) is taken over.
  useEffect(() => {
    if (!profile) return;
    const state = draftStore.getState();
    const avatar = profile.avatar ?? null;
    if (!state.draft) state.start(draftFrom(profile, options.look.pickCostume));
    else if (state.draft.baseAvatar !== avatar) {
      // A costume saved from the editor becomes the draft's; a new photo keeps the costume under it.
      const picked = options.look.pickCostume(avatar);
      state.patch({
        baseAvatar: avatar,
        costume: picked !== null && picked === avatar ? picked : state.draft.costume,
        photoDropped: false,
      });
    }
  }, [profile, draftStore, options.look]);

  const later = (ms: number, run: () => void) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      run();
    }, ms);
    timers.current.add(timer);
  };
  const showFailureFace = () => {
    setFailureFace(true);
    later(FAILURE_FACE_MS, () => setFailureFace(false));
  };

  const photoUrl = isPhotoUrl(profile?.avatar) ? profile!.avatar! : null;
  const photoShown = photoUrl !== null && !draft?.photoDropped;

  const submit = async () => {
    if (submitting || !draft) return;
    const nickname = draft.nickname.trim();
    if (!avatarMode && !nickname) {
      setError('profile.setup.nicknameRequired');
      return;
    }
    const fields: MeProfileUpdate = avatarMode ? {} : { nickname };
    if (!photoShown && draft.costume) fields.avatar = draft.costume;
    setSubmitting(true);
    setError(null);
    try {
      if (Object.keys(fields).length > 0) await stores.profile.getState().update(fields);
    } catch (failure) {
      if (!live.current) return;
      setSubmitting(false);
      if (!avatarMode && failure instanceof ApiResponseError && failure.code === 400) setRejected(true);
      else setError('profile.setup.networkFailed');
      showFailureFace();
      return;
    }
    // Saved: a later visit (to change the name from the profile settings) starts from the profile again.
    draftStore.getState().reset();
    await continueOn();
    if (live.current) setSubmitting(false);
  };

  return {
    profile,
    draft,
    avatarMode,
    welcomeBack: !draft?.started && (islandCount ?? 0) > 0 && profile !== null && needsProfileSetup(profile),
    photoUrl,
    photoShown,
    rejected,
    error,
    failureFace,
    submitting,
    setNickname: (nickname) => {
      draftStore.getState().patch({ nickname });
      setError(null);
    },
    start: () => draftStore.getState().patch({ started: true }),
    shuffle: () => {
      if (shuffleLocked.current) return;
      const costume = options.look.shuffle();
      if (!costume) return;
      shuffleLocked.current = true;
      later(SHUFFLE_LOCK_MS, () => (shuffleLocked.current = false));
      setFailureFace(false);
      setError(null);
      draftStore.getState().patch({ costume, photoDropped: true });
    },
    submit,
    photoOutcome: (outcome) => {
      if (outcome === 'saved') {
        setError(null);
        return;
      }
      setError(PHOTO_FAILURE_TEXT[outcome]);
      showFailureFace();
    },
  };
}
