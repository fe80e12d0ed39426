export { OnboardingTour, TOUR_COMPLETED_KEY } from './OnboardingTour';
