import {
  ApiResponseError,
  callBlockUser,
  callContactRequest,
  callFriendAccept,
  callFriendIgnore,
  callFriendRequestCreate,
  callFriendRequestFromReceivedLike,
  callReportUser,
  friendErrorText,
  mapFriendError,
  type ProfileOpenSpec,
  type ReportReason,
} from '@lurq/core';
import type { FriendCreateOutcome, FriendState, GuestCard } from '@lurq/schemas';
import { useEffect, useRef, useState } from 'react';
import { useAppServices, useAuthView } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

/** The dock's error for a user blocked on either side. */
export const BLOCKED_USER_CODE = 46012;

export interface GuestActions {
  busy: boolean;
  add(): void;
  accept(): void;
  ignore(): void;
  report(reason: ReportReason): void;
  block(): void;
}

interface Navigation {
  /** The chat of the new friendship, once a request was accepted. */
  openChat(conversationId: string): void;
  close(): void;
}

/**
 * The friend actions of another user's page. Every answer is dropped when the page has closed or the account
 * changed meanwhile.
 */
export function useGuestActions(spec: ProfileOpenSpec, guest: GuestCard, navigation: Navigation): GuestActions {
  const { core, stores } = useAppServices();
  const { t } = useI18n();
  const account = useAuthView((s) => s.session?.userNo ?? null);
  const [busy, setBusy] = useState(false);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const userNo = guest.card.userNo;
  const setState = (state: FriendState) => stores.friendStates.getState().setFriendState(userNo, state);

  /** Runs one action; its outcome counts only while the page is open for the same account. */
  const run = async <T>(action: () => Promise<T>, onDone: (value: T) => void, onError: (error: unknown) => void) => {
    if (busy) return;
    const startedFor = account;
    const current = () => live.current && core.currentUserNo() === startedFor;
    setBusy(true);
    try {
      const value = await action();
      if (current()) onDone(value);
    } catch (error) {
      if (current()) onError(error);
    } finally {
      if (live.current) setBusy(false);
    }
  };

  const showFriendError = (error: unknown, gate: 'G1' | 'G2' = 'G1') => {
    if (mapFriendError(error, t, gate).kind === 'consent') showToast(t('crossRegionConsent.submitFailed'));
    else showToast(friendErrorText(error, t, gate));
  };

  const request = (): Promise<FriendCreateOutcome> | null => {
    const apply = spec.apply ?? { kind: 'none' };
    const http = core.httpClient;
    switch (apply.kind) {
      case 'token':
        return callFriendRequestCreate(http, { token: apply.token, channel: apply.channel, share: apply.share });
      case 'contact':
        return callContactRequest(http, apply.input, userNo);
      case 'phone':
        return callFriendRequestCreate(http, { phone: apply.phone });
      case 'receivedLike':
        return callFriendRequestFromReceivedLike(http, apply.likeId);
      default: {
        const lurqNo = (apply.kind === 'lurqNo' ? apply.lurqNo : undefined) ?? guest.card.lurqNo;
        if (!lurqNo) return null;
        const entryPoint = apply.kind === 'lurqNo' ? (apply.entryPoint ?? 'PROFILE') : 'PROFILE';
        return callFriendRequestCreate(http, { lurqNo, channel: 'LURQ_NO', entryPoint });
      }
    }
  };

  return {
    busy,
    add() {
      if (busy) return;
      const sent = request();
      if (!sent) {
        showToast(t('card.guest.addUnavailable'));
        return;
      }
      void run(
        () => sent,
        () => {
          setState('PENDING_SENT');
          showToast(t('dock.friendRequestSentToast'));
        },
        (error) => {
          if (error instanceof ApiResponseError && error.code === BLOCKED_USER_CODE) {
            setState('BLOCKED');
            showToast(t('dock.errorBlocked'));
          } else showFriendError(error);
        },
      );
    },
    accept() {
      if (spec.apply?.kind !== 'incoming') return;
      const requestId = spec.apply.requestId;
      void run(
        () => callFriendAccept(core.httpClient, requestId),
        (outcome) => {
          setState('FRIENDS');
          navigation.openChat(outcome.conversationId);
        },
        (error) => showFriendError(error, 'G2'),
      );
    },
    ignore() {
      if (spec.apply?.kind !== 'incoming') return;
      const requestId = spec.apply.requestId;
      void run(
        () => callFriendIgnore(core.httpClient, requestId),
        () => navigation.close(),
        () => showToast(t('common.loadFailed')),
      );
    },
    report(reason) {
      void run(
        () => callReportUser(core.httpClient, userNo, reason),
        () => showToast(t('dock.reportSubmittedToast')),
        (error) =>
          showToast(error instanceof ApiResponseError && error.message ? error.message : t('common.loadFailed')),
      );
    },
    block() {
      void run(
        () => callBlockUser(core.httpClient, userNo),
        () => {
          setState('BLOCKED');
          showToast(t('dock.blockedToast'));
        },
        (error) =>
          showToast(error instanceof ApiResponseError && error.message ? error.message : t('common.loadFailed')),
      );
    },
  };
}
