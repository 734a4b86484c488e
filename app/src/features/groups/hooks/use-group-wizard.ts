import {
  createGroupCreator,
  getLocale,
  GROUP_SETUP_PROTOCOL,
  newerGroup,
  PROPOSAL_UNAVAILABLE,
  readGroupProposal,
  type ReadyProposal,
} from '@lurq/core';
import type { CollaborationGroup } from '@lurq/schemas';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { groupErrorText } from './group-error-text';
import { useGroupSession } from './use-group-session';

export type WizardStep = 0 | 1 | 2;

/** The creation wizard's state and its steps; one action runs at a time. */
export function useGroupWizard(groupNo: string | null) {
  const session = useGroupSession();
  const creator = useMemo(() => createGroupCreator((body) => session.api.create(body)), [session]);
  const [step, setStep] = useState<WizardStep>(groupNo ? 2 : 0);
  const [idea, setIdea] = useState('');
  const [proposal, setProposal] = useState<ReadyProposal | null>(null);
  const [title, setTitle] = useState('');
  const [removed, setRemoved] = useState<readonly string[]>([]);
  const [group, setGroupState] = useState<CollaborationGroup | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const proposalRequest = useRef(0);
  const running = useRef(false);

  const setGroup = useCallback((next: CollaborationGroup) => setGroupState((current) => newerGroup(current, next)), []);

  /** Runs one action at a time; its failure shows inline. */
  const run = useCallback(async (action: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(groupErrorText(failure));
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  const reread = useCallback(
    async (no: string) => {
      try {
        setGroup(await session.api.get(no));
      } catch (failure) {
        setError(groupErrorText(failure));
      }
    },
    [session, setGroup],
  );

  useEffect(() => {
    if (!groupNo) return undefined;
    let live = true;
    session.api.get(groupNo).then(
      (found) => live && setGroup(found),
      (failure: unknown) => live && setError(groupErrorText(failure)),
    );
    return () => {
      live = false;
    };
  }, [groupNo, session, setGroup]);

  const preview = () =>
    run(async () => {
      const request = ++proposalRequest.current;
      const answer = await session.api.proposal({
        intent: idea.trim(),
        locale: getLocale(),
        setupProtocolVersion: GROUP_SETUP_PROTOCOL,
      });
      if (request !== proposalRequest.current) return;
      const ready = readGroupProposal(answer);
      if (!ready) throw new Error(PROPOSAL_UNAVAILABLE);
      setProposal(ready);
      setTitle(ready.title);
      setRemoved([]);
      setStep(1);
    }).then(() => undefined);

  const kept = proposal ? proposal.suggestions.filter((item) => !removed.includes(item.id)) : [];

  const build = () =>
    run(async () => {
      if (group) {
        setGroup(
          await session.api.update(group.groupNo, {
            setupProtocolVersion: GROUP_SETUP_PROTOCOL,
            title: title.trim(),
            revision: group.revision,
          }),
        );
      } else {
        if (!proposal) throw new Error(PROPOSAL_UNAVAILABLE);
        const ids = kept.map((item) => item.id);
        setGroup(await creator.create({ title: title.trim(), proposalId: proposal.proposalId, retainedItemIds: ids }));
      }
      setStep(2);
    });

  const modifyIdea = () => {
    proposalRequest.current += 1;
    setError(null);
    setStep(0);
  };

  return {
    step,
    setStep,
    idea,
    setIdea,
    proposal,
    title,
    setTitle,
    kept,
    removeSuggestion: (id: string) => setRemoved((list) => [...list, id]),
    restoreSuggestion: (id: string) => setRemoved((list) => list.filter((other) => other !== id)),
    group,
    setGroup,
    busy,
    error,
    setError,
    run,
    preview,
    build,
    modifyIdea,
    reread,
    session,
  };
}

export type GroupWizard = ReturnType<typeof useGroupWizard>;
