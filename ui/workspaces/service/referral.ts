/**
 * One-shot onboarding flags in local storage ("1" when set): a new member
 * passes the referral step once, and the tour starts once after it.
 */

export const PENDING_REFERRAL_KEY = 'vorq_pending_referral';
export const REFERRAL_SKIPPED_KEY = 'vorq_referral_skipped';
export const PENDING_TOUR_KEY = 'vorq_pending_tour';

function setFlag(key: string): void {
  try {
    localStorage.setItem(key, '1');
  } catch {
    // Without storage the flag only loses its effect on the next load.
  }
}

function removeFlag(key: string): void {
  try {
    localStorage.removeItem(key);
  } catch {
    // As above.
  }
}

/** Set when a sign-in answers that the member is new. */
export function markReferralPending(): void {
  setFlag(PENDING_REFERRAL_KEY);
}

export function markTourPending(): void {
  setFlag(PENDING_TOUR_KEY);
}

/** The referral step is over (applied or skipped): the tour comes next. */
export function finishReferralStep({ skipped }: { skipped: boolean }): void {
  if (skipped) setFlag(REFERRAL_SKIPPED_KEY);
  removeFlag(PENDING_REFERRAL_KEY);
  markTourPending();
}
